#include "effects/ui_shake.h"

#include <cmath>

namespace effects {

void UiShake::OnSceneStart() {
  rect_ = Object().GetComponent<platform::UiRect>();
  if (rect_) baseX_ = rect_->position.x;
  if (hint) hint->SetActive(false);
}

void UiShake::Shake() {
  if (!rect_) OnSceneStart();
  shakeLeft_ = kShakeSeconds;
  hintLeft_ = kHintSeconds;
  ++shakes_;
  if (hint) hint->SetActive(true);
}

void UiShake::OnFrame() {
  // Unscaled: the menu's time always runs, and a refusal is answered even at time scale 0.
  const float dt = GetEngine().Time().unscaledDeltaTime;
  if (shakeLeft_ > 0) {
    shakeLeft_ -= dt;
    const bool calm = reduceMotionKey && GetEngine().Store().GetInt(reduceMotionKey, 0) != 0;
    const float t = kShakeSeconds - std::fmax(shakeLeft_, 0.0f);
    const float decay = std::fmax(shakeLeft_, 0.0f) / kShakeSeconds;
    // Four swings, or two slow small ones with "Reduce motion".
    const float swings = calm ? 2 : 4;
    const float a = (calm ? 0.3f : 1.0f) * amplitude * decay;
    if (rect_) {
      rect_->position.x =
          shakeLeft_ > 0 ? baseX_ + a * std::sin(t / kShakeSeconds * swings * 6.2831853f) : baseX_;
    }
  }
  if (hintLeft_ > 0) {
    hintLeft_ -= dt;
    if (hintLeft_ <= 0 && hint) hint->SetActive(false);
  }
}

void UiShake::Describe(platform::FieldWriter& out) const {
  out.Field("shaking", shakeLeft_ > 0);
  out.Field("shakes", shakes_);
  out.Field("hintShown", hintLeft_ > 0);
}

}  // namespace effects
