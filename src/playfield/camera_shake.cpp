/*
 * Runs a shake as a sequence that gives the camera a new random offset each frame and then puts it
 * back. The isShaking flag is raised at the sequence's start and lowered at its end, which is what
 * keeps two shakes from overlapping.
 */
#include "playfield/camera_shake.h"

#include "progress/keys.h"

namespace playfield {

void CameraShake::OnSceneStart() {
  transform_ = &Object();
}

void CameraShake::Shake(float duration, float magnitude) {
  if (isShaking) return;
  // "Reduce motion": the same moment, barely moving the view.
  if (GetEngine().Store().GetInt(progress::keys::kReduceMotion,
                                 progress::keys::kReduceMotionDefault) != 0) {
    // A magnitude of 0.1 becomes 0.01 units, while the duration stays the same.
    magnitude *= 0.1f;
  }
  if (!transform_) transform_ = &Object();
  GetScene().StartSequence(ShakeSequence(duration, magnitude), Object());
}

platform::Sequence CameraShake::ShakeSequence(float duration, float magnitude) {
  isShaking = true;
  // Saved before the first offset, so the camera ends exactly where it started.
  const platform::Vec3 p0 = transform_->LocalPosition();
  float elapsed = 0;
  platform::Engine& engine = GetEngine();
  while (elapsed < duration) {
    // Offsets replace x and y: the camera shakes around local (0, 0).
    const float rx = engine.GetRandom().Range(-1.0f, 1.0f);
    const float ry = engine.GetRandom().Range(-1.0f, 1.0f);
    transform_->SetLocalPosition({rx * magnitude, ry * magnitude, p0.z});
    elapsed += engine.Time().deltaTime;
    co_await platform::NextFrame{};
  }
  transform_->SetLocalPosition(p0);
  isShaking = false;
}

void CameraShake::Describe(platform::FieldWriter& out) const {
  out.Field("isShaking", isShaking);
}

}  // namespace playfield
