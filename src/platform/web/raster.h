#pragma once
// A small software painter for the draw list, used at build time to turn art's app icon into the
// web app's PNG icons (a page's manifest needs real image files).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw_list.h"

namespace platform::web {

struct RasterImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, straight (not premultiplied) alpha
};

// Paints polygons, circles and rounded boxes in order over a transparent image, with 4 x 4
// samples a pixel. Text runs are left out: an icon has no words. Points are pixels, origin bottom
// left, as in the draw list.
RasterImage Rasterize(const DrawList& list, int width, int height);

// The image as a PNG file's bytes (8-bit RGBA, stored deflate blocks: icons are small).
std::string EncodePng(const RasterImage& image);

}  // namespace platform::web
