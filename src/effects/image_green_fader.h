#pragma once
// Makes a UI image appear and disappear by its alpha, in the green fader's endless rhythm.
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace effects {

class ImageGreenFader : public platform::ComponentOf<ImageGreenFader> {
 public:
  static constexpr const char* kTypeName = "ImageGreenFader";
  static constexpr float kFadeSeconds = 2;

  platform::Image* image = nullptr;  // set in the scene

  void OnSceneStart() override;

 private:
  platform::Sequence FadeImage();
  platform::Sequence FadeAlpha(float targetAlpha, float duration);
};

}  // namespace effects
