#pragma once
// The engine's draw list painted on a Canvas, the way every front end draws it: shapes with
// smooth edges, text from masks that the front end's font library makes.
#include <cstdint>
#include <string_view>

#include "platform/draw_list.h"
#include "platform/raster/canvas.h"

namespace platform::raster {

// Where text comes from: one 8-bit coverage mask per (text, pixel size, weight).
class TextMasks {
 public:
  struct Mask {
    const uint8_t* coverage = nullptr;
    int w = 0, h = 0, stride = 0;
  };
  virtual ~TextMasks() = default;
  // Null when the text cannot be drawn. Valid until the next call.
  virtual const Mask* Find(std::string_view text, int pixelSize, bool bold) = 0;
};

// The engine's screen (origin bottom left, y up) is the w x h rectangle at (x, y) of the canvas.
struct Placement {
  int x = 0, y = 0, w = 0, h = 0;
};

// A draw-list colour in 8-bit channels, each rounded to the nearest step (every front end that
// draws with bytes converts the same way).
Rgba8 ToRgba8(Color c);

// Draws inside the placement only. Commands with coordinates that are not finite are skipped;
// `text` may be null (no text is drawn).
void PaintList(const DrawList& list, Canvas& canvas, const Placement& at, TextMasks* text);

}  // namespace platform::raster
