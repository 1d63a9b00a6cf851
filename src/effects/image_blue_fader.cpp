#include "effects/image_blue_fader.h"

#include "effects/image_fade.h"

namespace effects {

void ImageBlueFader::OnSceneStart() {
  GetScene().StartSequence(FadeImage(), Object());
}

// Hidden most of the cycle: out, 6 s away, back in for an instant. 10 s per cycle.
platform::Sequence ImageBlueFader::FadeImage() {
  if (!CheckFaderImage(GetEngine(), Object(), image)) co_return;
  for (;;) {
    co_await FadeAlpha(0, kFadeSeconds);
    co_await platform::WaitSeconds(6);
    co_await FadeAlpha(1, kFadeSeconds);
  }
}

platform::Sequence ImageBlueFader::FadeAlpha(float targetAlpha, float duration) {
  return FadeImageAlpha(GetEngine(), Object(), image, targetAlpha, duration);
}

}  // namespace effects
