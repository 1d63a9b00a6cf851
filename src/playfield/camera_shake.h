#pragma once
// Jolts the camera for a short time on hits. One shake at a time: a request while one runs is
// dropped, neither queued nor extended nor strengthened.
#include "platform/engine.h"
#include "platform/sequence.h"

namespace playfield {

class CameraShake : public platform::ComponentOf<CameraShake> {
 public:
  static constexpr const char* kTypeName = "CameraShake";

  bool isShaking = false;

  void OnSceneStart() override;
  void Describe(platform::FieldWriter& out) const override;

  void Shake(float duration, float magnitude);

 private:
  platform::Sequence ShakeSequence(float duration, float magnitude);
  platform::GameObject* transform_ = nullptr;
};

}  // namespace playfield
