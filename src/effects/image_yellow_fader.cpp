#include "effects/image_yellow_fader.h"

#include "effects/image_fade.h"

namespace effects {

void ImageYellowFader::OnSceneStart() {
  GetScene().StartSequence(FadeImage(), Object());
}

// Holds the scene's alpha for 3 s, then shows the image for 2 s between two fades. 9 s per cycle.
platform::Sequence ImageYellowFader::FadeImage() {
  if (!CheckFaderImage(GetEngine(), Object(), image)) co_return;
  for (;;) {
    co_await platform::WaitSeconds(3);
    co_await FadeAlpha(1, kFadeSeconds);
    co_await platform::WaitSeconds(2);
    co_await FadeAlpha(0, kFadeSeconds);
  }
}

platform::Sequence ImageYellowFader::FadeAlpha(float targetAlpha, float duration) {
  return FadeImageAlpha(GetEngine(), Object(), image, targetAlpha, duration);
}

}  // namespace effects
