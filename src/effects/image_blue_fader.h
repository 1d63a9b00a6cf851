#pragma once
// Makes a UI image appear and disappear by its alpha, in the blue fader's endless rhythm.
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace effects {

class ImageBlueFader : public platform::ComponentOf<ImageBlueFader> {
 public:
  static constexpr const char* kTypeName = "ImageBlueFader";
  static constexpr float kFadeSeconds = 2;

  platform::Image* image = nullptr;  // set in the scene

  void OnSceneStart() override;

 private:
  platform::Sequence FadeImage();
  platform::Sequence FadeAlpha(float targetAlpha, float duration);
};

}  // namespace effects
