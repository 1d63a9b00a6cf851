#pragma once
// The image fader: a UI image that appears and disappears by its alpha, in an endless cycle of
// waits and fades. The three named faders differ only in their cycle.
#include <span>

#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace effects {

// Moves the image's alpha to `targetAlpha` over `duration` seconds of scaled time, keeping its
// red, green and blue. The first step happens at once; a duration of 0 or less jumps there.
// Without an image it logs an error and ends.
platform::Sequence FadeImageAlpha(platform::Engine& engine, const platform::GameObject& owner,
                                  platform::Image* image, float targetAlpha, float duration);

// A fader without an image cannot run: logs the error and says so, so that its loop ends.
bool CheckFaderImage(platform::Engine& engine, const platform::GameObject& owner,
                     const platform::Image* image);

// One step of a cycle: wait `seconds`, or fade to `alpha` over the fader's fade time.
struct FaderStep {
  enum Kind { kWait, kFade } kind;
  float value;  // seconds of a wait, alpha of a fade
};

// Runs `cycle` over and over from the scene start.
platform::Sequence RunFaderCycle(platform::Engine& engine, const platform::GameObject& owner,
                                 platform::Image* image, std::span<const FaderStep> cycle,
                                 float fadeSeconds);

// A named fader: `Self` gives kTypeName and its cycle, kCycle.
template <class Self>
class ImageFader : public platform::ComponentOf<Self> {
 public:
  static constexpr float kFadeSeconds = 2;

  platform::Image* image = nullptr;  // set in the scene

  void OnSceneStart() override {
    this->GetScene().StartSequence(
        RunFaderCycle(this->GetEngine(), this->Object(), image, Self::kCycle, kFadeSeconds),
        this->Object());
  }
};

}  // namespace effects
