#pragma once
// A short sideways shake of a UI object, with a hint beside it that shows for a moment: how the
// market says "no" to a purchase the balance does not cover. The shake stays small and slow with
// "Reduce motion" (the scene gives the key).
#include "platform/engine.h"
#include "platform/ui.h"

namespace effects {

class UiShake : public platform::ComponentOf<UiShake> {
 public:
  static constexpr const char* kTypeName = "UiShake";
  static constexpr float kShakeSeconds = 0.35f;
  static constexpr float kHintSeconds = 1.6f;

  platform::GameObject* hint = nullptr;  // shown while the hint lasts; set in the scene
  const char* reduceMotionKey = nullptr;
  float amplitude = 18;  // reference pixels

  void OnSceneStart() override;
  void OnFrame() override;
  void Describe(platform::FieldWriter& out) const override;

  void Shake();
  bool Shaking() const { return shakeLeft_ > 0; }

 private:
  platform::UiRect* rect_ = nullptr;
  float baseX_ = 0;
  float shakeLeft_ = 0, hintLeft_ = 0;
  int shakes_ = 0;
};

}  // namespace effects
