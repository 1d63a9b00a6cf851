#include "effects/image_green_fader.h"

#include "effects/image_fade.h"

namespace effects {

void ImageGreenFader::OnSceneStart() {
  GetScene().StartSequence(FadeImage(), Object());
}

// Holds the scene's alpha for 1 s, then shows the image for 2 s between two fades. 7 s per cycle.
platform::Sequence ImageGreenFader::FadeImage() {
  if (!CheckFaderImage(GetEngine(), Object(), image)) co_return;
  for (;;) {
    co_await platform::WaitSeconds(1);
    co_await FadeAlpha(1, kFadeSeconds);
    co_await platform::WaitSeconds(2);
    co_await FadeAlpha(0, kFadeSeconds);
  }
}

platform::Sequence ImageGreenFader::FadeAlpha(float targetAlpha, float duration) {
  return FadeImageAlpha(GetEngine(), Object(), image, targetAlpha, duration);
}

}  // namespace effects
