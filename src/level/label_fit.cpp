#include "level/label_fit.h"

#include <algorithm>
#include <cstring>

#include "platform/ui.h"

namespace level {

namespace {

// Advance widths in ems of the sans-serif font the front ends draw with, by class of glyph and
// rounded up: narrow marks and letters, digits, wide letters, capitals, the rest.
float GlyphEms(unsigned char c) {
  if (c == ' ') return 0.32f;
  if (std::strchr(".,:;'!|iljI", c)) return 0.32f;
  if (std::strchr("frt()-", c)) return 0.42f;
  if (c >= '0' && c <= '9') return 0.64f;
  if (std::strchr("mwMW", c)) return 0.98f;
  if (c >= 'A' && c <= 'Z') return 0.74f;
  return 0.62f;
}

}  // namespace

float LabelFit::WidthInEms(std::string_view text, bool bold) {
  float ems = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: counted with its lead byte
    ems += c < 0x80 ? GlyphEms(c) : 0.64f;
  }
  return bold ? ems * 1.1f : ems;
}

float LabelFit::FittedSize(std::string_view text, bool bold, float maxSize, float width) {
  const float ems = WidthInEms(text, bold);
  if (ems <= 0 || width <= 0) return maxSize;
  return std::min(maxSize, width / ems);
}

void LabelFit::Fit() {
  auto* label = Object().GetComponent<platform::Label>();
  if (!label) return;
  label->size = FittedSize(label->text, label->bold, maxSize, boxWidth);
}

}  // namespace level
