// The painter behind the web app's icons: shapes in the draw list's coordinates, a valid PNG.
#include "platform/web/raster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Color;
using platform::DrawList;
using platform::Vec2;
using platform::web::EncodePng;
using platform::web::RasterImage;
using platform::web::Rasterize;

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Pixel at column x, row y counted from the top.
Rgba At(const RasterImage& img, int x, int y) {
  const size_t k = (static_cast<size_t>(y) * img.width + x) * 4;
  return {img.rgba[k], img.rgba[k + 1], img.rgba[k + 2], img.rgba[k + 3]};
}

TEST(Raster, PaintsInOrderWithTheOriginAtTheBottomLeft) {
  DrawList list;
  list.RoundedBox({8, 8}, {8, 8}, 0, Color{0, 0, 1, 1});  // the whole 16 x 16 image
  list.Circle({4, 12}, 3, Color{1, 0, 0, 1});             // upper left (y up)
  const Vec2 tri[3] = {{8, 0}, {16, 0}, {16, 8}};         // lower right corner
  list.Polygon(tri, 3, Color{0, 1, 0, 0.5f});
  list.Text("ignored", {8, 8}, 12, Color{1, 1, 1, 1});
  const RasterImage img = Rasterize(list, 16, 16);
  ASSERT_EQ(img.rgba.size(), 16u * 16u * 4u);

  EXPECT_EQ(At(img, 4, 3), (Rgba{255, 0, 0, 255}));      // the circle, near the top
  EXPECT_EQ(At(img, 4, 12), (Rgba{0, 0, 255, 255}));     // below it only the box
  EXPECT_EQ(At(img, 15, 14), (Rgba{0, 128, 128, 255}));  // half green over blue
  // An edge pixel is partly covered: a circle's rim blends into what lies under it.
  const Rgba rim = At(img, 4, 1);
  EXPECT_GT(rim.r, 0);
  EXPECT_GT(rim.b, 0);
}

TEST(Raster, LeavesUncoveredPixelsTransparent) {
  DrawList list;
  list.Circle({2, 2}, 1.5f, Color{1, 1, 1, 1});
  const RasterImage img = Rasterize(list, 8, 8);
  EXPECT_EQ(At(img, 7, 0).a, 0);
  EXPECT_EQ(At(img, 2, 5).a, 255);
}

uint32_t Be32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}

TEST(Raster, EncodesAPngWhoseChunksCheckOut) {
  DrawList list;
  list.RoundedBox({32, 32}, {32, 32}, 10, Color{0.2f, 0.3f, 0.5f, 1});
  const std::string png = EncodePng(Rasterize(list, 64, 64));
  ASSERT_EQ(png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)), 0);
  std::vector<std::string> types;
  for (size_t at = 8; at < png.size();) {
    ASSERT_LE(at + 12, png.size());
    const uint32_t n = Be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    types.push_back(type);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = at + 4; i < at + 8 + n; ++i) {
      crc ^= static_cast<uint8_t>(png[i]);
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    EXPECT_EQ(crc ^ 0xFFFFFFFFu, Be32(png, at + 8 + n)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(Be32(png, at + 8), 64u);
      EXPECT_EQ(Be32(png, at + 12), 64u);
    }
    at += 12 + n;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Flat areas pack: far below the 16 KB of raw pixels.
  EXPECT_LT(png.size(), 2000u);
}

}  // namespace
