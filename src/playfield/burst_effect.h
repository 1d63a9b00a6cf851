#pragma once
// A short visual effect that removes itself: its object is destroyed once `lifetime` seconds of
// scaled time have passed (so a burst stands still, and stays, while the game is paused).
#include "platform/engine.h"

namespace playfield {

class BurstEffect : public platform::ComponentOf<BurstEffect> {
 public:
  static constexpr const char* kTypeName = "BurstEffect";

  // Appended to a template's name to name its clones.
  static constexpr const char* kCloneSuffix = "(Clone)";

  float lifetime = 0.5f;

  void OnFrame() override;
  void Describe(platform::FieldWriter& out) const override;

  // A clone of a burst template at a world position; none when there is no template.
  static platform::GameObject* Spawn(const platform::GameObject* burstTemplate,
                                     platform::Vec3 worldPosition);

 private:
  float elapsed_ = 0;
};

}  // namespace playfield
