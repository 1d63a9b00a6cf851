/*
 * Fades an image by blending from the colour it has when the fade begins to the same colour with
 * another alpha. The cycle runner awaits one step after another, so a fade ends before the next
 * wait begins.
 */
#include "effects/image_fade.h"

namespace effects {

bool CheckFaderImage(platform::Engine& engine, const platform::GameObject& owner,
                     const platform::Image* image) {
  if (image) return true;
  engine.GetLog().Error("Image fader on \"" + owner.Name() + "\": no image set");
  return false;
}

platform::Sequence FadeImageAlpha(platform::Engine& engine, const platform::GameObject& owner,
                                  platform::Image* image, float targetAlpha, float duration) {
  if (!CheckFaderImage(engine, owner, image)) co_return;
  const platform::Color start = image->color;
  const platform::Color target = start.WithAlpha(targetAlpha);
  float elapsed = 0;
  // Time is added before the blend, so the first pass already moves the colour.
  while (elapsed < duration) {
    elapsed += engine.Time().deltaTime;
    const float t = duration > 0 ? platform::Clamp01(elapsed / duration) : 1;
    image->color = platform::Color::Lerp(start, target, t);
    co_await platform::NextFrame{};
  }
  // With a duration of 0 the loop is skipped and this line alone makes the jump.
  image->color = target;
}

platform::Sequence RunFaderCycle(platform::Engine& engine, const platform::GameObject& owner,
                                 platform::Image* image, std::span<const FaderStep> cycle,
                                 float fadeSeconds) {
  if (!CheckFaderImage(engine, owner, image)) co_return;
  for (;;) {
    for (const FaderStep& step : cycle) {
      if (step.kind == FaderStep::kWait) {
        co_await platform::WaitSeconds(step.value);
      } else {
        co_await FadeImageAlpha(engine, owner, image, step.value, fadeSeconds);
      }
    }
  }
}

}  // namespace effects
