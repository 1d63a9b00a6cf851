#pragma once
// Shrinks a label's text until it fits the width of its box, never above the size the scene gave
// it: long balances in the HUD and long advice in Spanish stay inside their boxes. The width is
// estimated from the font's typical glyph widths (the engine does not measure text), erring wide.
#include <string_view>

#include "platform/engine.h"

namespace level {

class LabelFit : public platform::ComponentOf<LabelFit> {
 public:
  static constexpr const char* kTypeName = "LabelFit";

  float maxSize = 48;    // the label's size when the text fits; set in the scene
  float boxWidth = 100;  // reference pixels the text may fill

  void OnSceneStart() override { Fit(); }
  void OnFrame() override { Fit(); }

  // Estimated width of `text` at size 1 (in ems) for the game's sans-serif font.
  static float WidthInEms(std::string_view text, bool bold);
  // The largest size up to maxSize at which `text` fits `width`.
  static float FittedSize(std::string_view text, bool bold, float maxSize, float width);

 private:
  void Fit();
};

}  // namespace level
