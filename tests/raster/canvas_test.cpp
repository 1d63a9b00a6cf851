// The software painter: edges cover exactly the area a shape has, blending is the usual "over",
// nothing lands outside the clip, covers never change the picture, and bad input draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/draw_list.h"
#include "platform/raster/canvas.h"
#include "platform/raster/paint_list.h"

namespace {

using platform::raster::Canvas;
using platform::raster::PixelView;
using platform::raster::PointF;
using platform::raster::Rgba8;

constexpr Rgba8 kWhite{255, 255, 255, 255};

struct Image {
  int w, h;
  std::vector<uint32_t> px;
  Image(int width, int height, uint32_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  PixelView View() { return {px.data(), w, h, w}; }
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  // White painted on black: the sum of the blue channel is the covered area in pixels.
  double CoveredArea() const {
    double sum = 0;
    for (uint32_t p : px) sum += static_cast<double>(p & 0xFF) / 255.0;
    return sum;
  }
};

constexpr double kPi = 3.14159265358979;

TEST(Canvas, EdgesCoverTheShapesExactArea) {
  constexpr double pi = kPi;
  struct Case {
    const char* what;
    void (*paint)(Canvas&);
    double area;
  };
  const Case cases[] = {
      {"box at fractional place",
       [](Canvas& c) {
         c.FillRoundedBox({40.3f, 30.7f}, {20.25f, 10.6f}, 0, kWhite);
       },
       4 * 20.25 * 10.6},
      {"rounded box",
       [](Canvas& c) {
         c.FillRoundedBox({50, 40}, {30, 20}, 8, kWhite);
       },
       4 * 30 * 20 - (4 - pi) * 64},
      {"circle",
       [](Canvas& c) {
         c.FillCircle({50.5f, 40.2f}, 17.3f, kWhite);
       },
       pi * 17.3 * 17.3},
      {"small circle",
       [](Canvas& c) {
         c.FillCircle({20.3f, 20.6f}, 2.2f, kWhite);
       },
       pi * 2.2 * 2.2},
      {"triangle",
       [](Canvas& c) {
         const PointF t[3] = {{10.2f, 70.1f}, {80.7f, 65.3f}, {40.4f, 5.9f}};
         c.FillPolygon(t, 3, kWhite);
       },
       0.5 * std::fabs((80.7 - 10.2) * (5.9 - 70.1) - (40.4 - 10.2) * (65.3 - 70.1))},
      {"square turned 30 degrees",
       [](Canvas& c) {
         PointF q[4];
         for (int i = 0; i < 4; ++i) {
           const double a = kPi / 6 + i * kPi / 2;
           q[i] = {static_cast<float>(50 + 25 * std::cos(a)),
                   static_cast<float>(40 + 25 * std::sin(a))};
         }
         c.FillPolygon(q, 4, kWhite);
       },
       2 * 25.0 * 25.0},
      {"star-shaped outline, the other way round",
       [](Canvas& c) {
         PointF s[10];
         for (int i = 0; i < 10; ++i) {
           const double a = -i * kPi / 5, r = i % 2 ? 12 : 30;
           s[i] = {static_cast<float>(50 + r * std::cos(a)),
                   static_cast<float>(40 + r * std::sin(a))};
         }
         c.FillPolygon(s, 10, kWhite);
       },
       10 * 0.5 * 30 * 12 * std::sin(pi / 5)},
  };
  for (const Case& k : cases) {
    Image img(100, 80);
    Canvas canvas;
    canvas.Target(img.View());
    k.paint(canvas);
    EXPECT_NEAR(img.CoveredArea(), k.area, 0.004 * k.area + 1.0) << k.what;
  }
}

TEST(Canvas, BlendsOverWhatIsThere) {
  Image img(4, 1, 0x00204060);
  Canvas canvas;
  canvas.Target(img.View());
  canvas.FillRect(0, 0, 1, 1, {255, 255, 255, 255});
  canvas.FillRect(1, 0, 1, 1, {255, 255, 255, 128});
  canvas.FillRect(2, 0, 1, 1, {255, 0, 0, 0});
  canvas.FillRect(3, 0, 1, 1, {0, 0, 0, 64});
  EXPECT_EQ(img.At(0, 0), 0x00FFFFFFu);
  auto near = [](uint32_t got, int r, int g, int b) {
    return std::abs(static_cast<int>(got >> 16 & 0xFF) - r) <= 1 &&
           std::abs(static_cast<int>(got >> 8 & 0xFF) - g) <= 1 &&
           std::abs(static_cast<int>(got & 0xFF) - b) <= 1;
  };
  EXPECT_TRUE(near(img.At(1, 0), 0x90, 0xA0, 0xB0)) << std::hex << img.At(1, 0);
  EXPECT_EQ(img.At(2, 0), 0x00204060u);
  EXPECT_TRUE(near(img.At(3, 0), 0x18, 0x30, 0x48)) << std::hex << img.At(3, 0);
}

// Long runs are blended several pixels at a time: the same as one pixel at a time, for every
// alpha, over every kind of pixel, whatever the run's length and start.
TEST(Canvas, ARunBlendsAsItsPixelsOneByOne) {
  constexpr int kW = 23;
  uint32_t seed = 12345;
  for (int a = 1; a < 255; a += 3) {
    Image run(kW, 1), single(kW, 1);
    for (int x = 0; x < kW; ++x) {
      seed = seed * 1664525u + 1013904223u;
      run.px[x] = single.px[x] = x % 5 == 0 ? 0x00FFFFFFu : x % 7 == 0 ? 0u : seed >> 8;
    }
    const Rgba8 c{static_cast<uint8_t>(a * 7), static_cast<uint8_t>(255 - a),
                  static_cast<uint8_t>(a % 2 ? 255 : 0), static_cast<uint8_t>(a)};
    const int from = a % 4;
    Canvas canvas;
    canvas.Target(run.View());
    canvas.FillRect(from, 0, kW - from, 1, c);
    canvas.Target(single.View());
    for (int x = from; x < kW; ++x) canvas.FillRect(x, 0, 1, 1, c);
    ASSERT_EQ(run.px, single.px) << "alpha " << a;
  }
}

TEST(Canvas, NothingLandsOutsideTheClipAndClippedShapesKeepTheirEdges) {
  auto paint = [](Canvas& c) {
    const PointF big[3] = {{-300, -50}, {400, 30}, {-20, 500}};
    c.FillPolygon(big, 3, {200, 100, 50, 255});
    c.FillCircle({5, 70}, 30, {10, 200, 10, 180});
    c.FillRoundedBox({95, 10}, {40, 25}, 12, {20, 30, 250, 255});
    const uint8_t mask[4] = {255, 128, 64, 255};
    c.FillMask(mask, 2, 2, 2, 19, 19, kWhite);
  };
  constexpr uint32_t kUntouched = 0x00ABCDEF;
  Image whole(100, 80, kUntouched), clipped(100, 80, kUntouched);
  Canvas canvas;
  canvas.Target(whole.View());
  paint(canvas);
  canvas.Target(clipped.View());
  canvas.SetClip(20, 15, 60, 50);
  paint(canvas);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 20 && x < 80 && y >= 15 && y < 65;
      ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : kUntouched) << x << "," << y;
    }
  }
}

// One canvas keeps its scratch from polygon to polygon: what an earlier, larger or clipped one
// left must not show in the next. Each polygon is painted after the others on one canvas and
// alone on a fresh one; the pictures are the same.
TEST(Canvas, APolygonPaintsTheSameWhateverWasPaintedBefore) {
  const PointF wedge[3] = {{50, 40}, {140, -30}, {160, 10}};  // mostly outside, cut by the view
  const PointF spike[3] = {{30.3f, 20.1f}, {34.7f, 28.6f}, {26.2f, 27.9f}};
  PointF star[10];
  for (int i = 0; i < 10; ++i) {
    const double a = i * kPi / 5, r = i % 2 ? 9 : 22;
    star[i] = {static_cast<float>(45.5 + r * std::cos(a)),
               static_cast<float>(41.2 + r * std::sin(a))};
  }
  const PointF left[4] = {{-40, 10}, {20, 12}, {18, 70}, {-30, 75}};  // cut at the left side
  struct Shape {
    const PointF* pts;
    int n;
    Rgba8 c;
  };
  const Shape shapes[] = {{wedge, 3, {250, 200, 40, 90}},
                          {star, 10, {30, 160, 240, 255}},
                          {spike, 3, {240, 60, 60, 200}},
                          {left, 4, {90, 250, 120, 140}}};
  Image together(100, 80, 0x00102030);
  Canvas shared;
  shared.Target(together.View());
  for (int round = 0; round < 2; ++round) {
    for (const Shape& s : shapes) {
      const std::vector<uint32_t> before = together.px;
      shared.FillPolygon(s.pts, s.n, s.c);
      Image alone(100, 80);
      alone.px = before;
      Canvas fresh;
      fresh.Target(alone.View());
      if (round == 1) fresh.SetClip(10, 5, 70, 60);
      fresh.FillPolygon(s.pts, s.n, s.c);
      ASSERT_EQ(together.px, alone.px) << "round " << round << ", shape of " << s.n;
    }
    shared.SetClip(10, 5, 70, 60);  // the second round cut by a clip as well
  }
}

TEST(Canvas, BadInputDrawsNothingAndNeverFails) {
  Image img(50, 40, 0x00112233);
  Canvas canvas;
  canvas.Target(img.View());
  const PointF nan[3] = {{0, 0}, {NAN, 5}, {5, 5}};
  const PointF huge[3] = {{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}};
  const PointF flat[3] = {{1, 1}, {20, 1}, {40, 1}};
  canvas.FillPolygon(nan, 3, kWhite);
  canvas.FillPolygon(flat, 3, kWhite);
  canvas.FillPolygon(huge, 2, kWhite);
  canvas.FillCircle({INFINITY, 10}, 5, kWhite);
  canvas.FillCircle({10, 10}, -5, kWhite);
  canvas.FillRoundedBox({10, 10}, {NAN, 4}, 2, kWhite);
  canvas.FillRoundedBox({1e30f, 1e30f}, {5, 5}, 2, kWhite);
  canvas.FillMask(nullptr, 4, 4, 4, 0, 0, kWhite);
  for (uint32_t p : img.px) ASSERT_EQ(p, 0x00112233u);
  // Shapes far larger than the screen still fill it.
  canvas.FillPolygon(huge, 3, kWhite);
  for (uint32_t p : img.px) ASSERT_EQ(p, 0x00FFFFFFu);
  canvas.FillRoundedBox({0, 0}, {1e30f, 1e30f}, 1e30f, {0, 0, 0, 255});
  for (uint32_t p : img.px) ASSERT_EQ(p, 0u);
  // No target at all: nothing to do.
  Canvas none;
  none.Target({});
  none.FillRect(0, 0, 10, 10, kWhite);
  none.FillCircle({5, 5}, 5, kWhite);
  none.FillPolygon(flat, 3, kWhite);
}

// Every command of the list painted in turn, straight on the canvas: what PaintList must match.
void PaintOneByOne(const platform::DrawList& list, Image& image) {
  using platform::Vec2;
  Canvas canvas;
  canvas.Target(image.View());
  const float h = static_cast<float>(image.h);
  for (const platform::DrawCommand& c : list.Commands()) {
    const Rgba8 col = platform::raster::ToRgba8(c.color);
    const PointF at{c.center.x, h - c.center.y};
    if (c.kind == platform::DrawKind::RoundedBox)
      canvas.FillRoundedBox(at, {c.half.x, c.half.y}, c.radius, col);
    if (c.kind == platform::DrawKind::Circle) canvas.FillCircle(at, c.radius, col);
    if (c.kind == platform::DrawKind::Polygon) {
      std::vector<PointF> pts;
      for (uint32_t i = 0; i < c.count; ++i) {
        const Vec2 p = list.Points()[c.first + i];
        pts.push_back({p.x, h - p.y});
      }
      canvas.FillPolygon(pts.data(), static_cast<int>(pts.size()), col);
    }
  }
}

// Painting a list skips what later opaque boxes hide; the picture must be the one of painting
// every command in turn.
TEST(PaintList, HiddenDrawingIsSkippedWithoutChangingThePicture) {
  using platform::Color;
  using platform::Vec2;
  platform::DrawList list;
  list.RoundedBox({120, 100}, {120, 100}, 0, Color::FromBytes(10, 20, 30));  // the ground
  list.Circle({60, 100}, 40, Color{1, 0, 0, 0.5f});                          // under a lane
  const Vec2 tri[3] = {{0, 0}, {230, 20}, {100, 190}};
  list.Polygon(tri, 3, Color{0, 1, 0, 0.7f});
  list.RoundedBox({60, 100}, {34.4f, 140}, 12, Color::FromBytes(40, 50, 60));  // lanes
  list.RoundedBox({150.5f, 90}, {35, 80.3f}, 20, Color::FromBytes(70, 80, 90));
  list.RoundedBox({120, 100}, {90, 20}, 6, Color{1, 1, 1, 0.3f});         // over both
  list.RoundedBox({200, 60}, {80, 60}, 0, Color::FromBytes(90, 20, 20));  // past the edge

  Image painted(240, 200), oneByOne(240, 200);
  Canvas canvas;
  canvas.Target(painted.View());
  platform::raster::PaintList(list, canvas, {0, 0, 240, 200}, nullptr);
  PaintOneByOne(list, oneByOne);
  EXPECT_EQ(painted.px, oneByOne.px);
}

// A field crowded with shapes far beyond a screen's worth: opaque discs and rounded boxes hide
// what lies under them tile by tile, translucent ones and outlines hide nothing, and the picture
// stays the one of painting every command in turn, at any placement of the shapes.
TEST(PaintList, ACrowdedFieldIsSkippedTileByTileWithoutChangingThePicture) {
  using platform::Color;
  using platform::Vec2;
  constexpr int kW = 270, kH = 480;
  platform::DrawList list;
  list.RoundedBox({kW / 2.0f, kH / 2.0f}, {kW / 2.0f, kH / 2.0f}, 0, Color::FromBytes(8, 9, 10));
  uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 400; ++i) {
    const Vec2 c{next(-30, kW + 30), next(-30, kH + 30)};
    const Color opaque = Color::FromBytes(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13),
                                          static_cast<uint8_t>(i * 29));
    switch (i % 5) {
      case 0:
        list.Circle(c, next(8, 60), opaque);
        break;
      case 1:
        list.RoundedBox(c, {next(8, 50), next(8, 50)}, next(0, 30), opaque);
        break;
      case 2:
        list.Circle(c, next(10, 40), opaque.WithAlpha(0.6f));  // seen through: hides nothing
        break;
      case 3: {
        const Vec2 tri[3] = {{c.x - 20, c.y - 15}, {c.x + 25, c.y - 10}, {c.x, c.y + 30}};
        list.Polygon(tri, 3, opaque);
        break;
      }
      default:
        list.RoundedBox(c, {next(16, 40), next(16, 40)}, 0, opaque);
        break;
    }
  }
  Image painted(kW, kH), oneByOne(kW, kH);
  Canvas canvas;
  canvas.Target(painted.View());
  platform::raster::PaintList(list, canvas, {0, 0, kW, kH}, nullptr);
  PaintOneByOne(list, oneByOne);
  size_t differ = 0;
  for (size_t i = 0; i < painted.px.size(); ++i) differ += painted.px[i] != oneByOne.px[i];
  EXPECT_EQ(differ, 0u) << "pixels that differ";
}

}  // namespace
