// The desktop drawing paths: draw-list primitives to pixels, by the software painter (screenshots,
// windows without a GPU) and by the GPU path's renderer code (run here on SDL's software
// renderer); text with the Spanish letters, screenshots that repeat exactly, the letterbox.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_frontend.h"
#include "support/harness.h"

namespace {

using platform::Color;
using platform::DrawList;
using platform::Vec2;
using platform::sdl::RenderToRgb;

// The probes and the text band below are written for this size, and At() and the buffer checks
// take it as given. A full picture is 120 * 200 * 3 = 72000 bytes.
constexpr int kW = 120, kH = 200;

struct Rgb {
  int r, g, b;
};

// y counts up from the bottom, as in the draw list.
Rgb At(const std::vector<uint8_t>& px, int x, int y) {
  // The buffer's first row is the top of the picture, so y is flipped: At(px, 0, 0) reads from
  // byte (199 * 120 + 0) * 3 = 71640. Nothing checks the range, so x must stay in 0..119 and y in
  // 0..199.
  const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 3;
  return {px[i], px[i + 1], px[i + 2]};
}

void ExpectNear(Rgb got, Rgb want, int tolerance, const char* where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

DrawList Sample() {
  DrawList list;
  // A box is given by its centre and half extents, so {60, 100} twice covers the whole 120 by 200
  // picture. It comes first because later commands paint over earlier ones.
  list.RoundedBox({60, 100}, {60, 100}, 0, Color::FromBytes(10, 20, 30));  // the ground
  const Vec2 tri[3] = {{10, 10}, {50, 10}, {30, 50}};
  list.Polygon(tri, 3, Color::FromBytes(255, 0, 0));
  list.Circle({90, 30}, 20, Color::FromBytes(0, 0, 255));
  list.RoundedBox({60, 100}, {40, 20}, 10, Color::FromBytes(0, 255, 0));
  list.RoundedBox({60, 100}, {10, 10}, 0, Color{1, 1, 1, 0.5f});  // half white over green
  list.Text("¡Hola, niño! ¿Qué tal?", {60, 170}, 18, Color{1, 1, 1, 1});
  return list;
}

// A value-returning function can't use ASSERT, so a failure is recorded here and the caller still
// gets a buffer whose size it must check.
std::vector<uint8_t> Render(const DrawList& list) {
  std::vector<uint8_t> px;
  std::string error;
  EXPECT_TRUE(RenderToRgb(list, kW, kH, px, error)) << error;
  return px;
}

// The GPU path's drawing code on SDL's software renderer, read back as RGB rows.
std::vector<uint8_t> RenderWithRenderer(const DrawList& list) {
  // This format packs each pixel into one 32-bit word with red in bits 16 to 23, green in 8 to 15
  // and blue in 0 to 7, which the shifts below rely on.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 3));
  if (!renderer) {
    ADD_FAILURE() << SDL_GetError();
    SDL_FreeSurface(surface);
    return px;
  }
  {
    // The inner block ends the drawer's life while the renderer it was built on still exists.
    platform::sdl::DrawListRenderer draw(renderer, 16);
    draw.Draw(list, {0, 0, kW, kH});
  }
  // SDL may hold draw calls back in a batch. Presenting flushes them, so the surface is read only
  // after this.
  SDL_RenderPresent(renderer);
  for (int y = 0; y < kH; ++y) {
    // The pitch counts bytes and may exceed kW * 4, so the row is found in bytes before the cast
    // to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
    for (int x = 0; x < kW; ++x) {
      uint8_t* out = px.data() + (static_cast<size_t>(y) * kW + x) * 3;
      out[0] = static_cast<uint8_t>(row[x] >> 16);
      out[1] = static_cast<uint8_t>(row[x] >> 8);
      out[2] = static_cast<uint8_t>(row[x]);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return px;
}

class BothPaths : public testing::TestWithParam<std::vector<uint8_t> (*)(const DrawList&)> {};

TEST_P(BothPaths, PrimitivesLandWhereAndInTheColourTheListSays) {
  const std::vector<uint8_t> px = GetParam()(Sample());
  ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 3));
  struct Probe {
    const char* where;
    int x, y;
    Rgb want;
  };
  // Points sit just either side of an edge. The triangle at y = 45 spans only x 27.5 to 32.5, so
  // 45 is outside. On the circle of radius 20, y = 47 is 17 from the centre and y = 53 is 23. The
  // box's corner arc has its centre at (30, 90), and (21, 81) lies about 12.7 from it, beyond the
  // radius of 10.
  const Probe probes[] = {
      {"ground", 5, 190, {10, 20, 30}},
      {"triangle inside", 30, 20, {255, 0, 0}},
      {"beside the triangle's tip", 45, 45, {10, 20, 30}},
      {"circle centre", 90, 30, {0, 0, 255}},
      {"circle inside its rim", 90, 47, {0, 0, 255}},
      {"outside the circle", 90, 53, {10, 20, 30}},
      {"box body", 30, 100, {0, 255, 0}},
      {"box corner cut off by its radius", 21, 81, {10, 20, 30}},
      {"half white over green", 60, 100, {128, 255, 128}},
  };
  // The tolerance absorbs rounding: half white over green gives 127.5 in red and blue, which may
  // land on 127 or 128.
  for (const Probe& p : probes) ExpectNear(At(px, p.x, p.y), p.want, 2, p.where);
}

TEST_P(BothPaths, TextIsDrawnAroundItsAnchor) {
  const std::vector<uint8_t> px = GetParam()(Sample());
  int lit = 0;
  // These 20 rows surround the text's anchor at y = 170 and hold only ground and text. The
  // ground's red is 10, so a red above 128 can only come from the white letters.
  for (int y = 160; y < 180; ++y)
    for (int x = 0; x < kW; ++x) lit += At(px, x, y).r > 128 ? 1 : 0;
  EXPECT_GT(lit, 40);
  // Nothing of the text reaches the green box below it.
  ExpectNear(At(px, 60, 125), {10, 20, 30}, 2, "between text and box");
}

INSTANTIATE_TEST_SUITE_P(Drawing, BothPaths, testing::Values(&Render, &RenderWithRenderer),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Painter" : "Renderer");
                         });

TEST(SoftwareRender, TheFontHasEverySpanishLetter) {
  const std::string path = platform::sdl::FindFont(false);
  ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
  ASSERT_NE(font, nullptr);
  for (Uint32 ch : {U'¡', U'¿', U'ñ', U'Ñ', U'á', U'é', U'í', U'ó', U'ú', U'ü'}) {
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << "U+" << std::hex << ch;
  }
  TTF_CloseFont(font);
  TTF_Quit();
}

TEST(SoftwareRender, IsPixelIdenticalRunToRun) {
  // The list is built twice as well as painted twice, and the bytes must match with no tolerance.
  EXPECT_EQ(Render(Sample()), Render(Sample()));
}

TEST(SoftwareRender, BadInputDrawsNothingAndDoesNotFail) {
  DrawList list;
  const Vec2 bad[3] = {{0, 0}, {NAN, 5}, {5, 5}};
  list.Polygon(bad, 3, Color{1, 0, 0, 1});
  list.Circle({INFINITY, 10}, 5, Color{1, 0, 0, 1});
  list.Text("x", {10, NAN}, 12, Color{1, 0, 0, 1});
  // Render() also expects success, so a command with a NaN or infinite coordinate must be passed
  // over without failing the picture. With no ground in the list, untouched pixels stay 0.
  const std::vector<uint8_t> px = Render(list);
  ASSERT_FALSE(px.empty());
  for (uint8_t v : px) ASSERT_EQ(v, 0);
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(RenderToRgb(list, 0, 10, out, error));
  EXPECT_FALSE(error.empty());
}

TEST(Screenshot, OfTheMenuIsAPngAndRepeatsExactly) {
  auto opts = testing_support::Harness::Defaults();
  opts.screenW = 270;
  opts.screenH = 480;
  const auto dir = std::filesystem::temp_directory_path() / "trovique_sdl_screenshot";
  std::filesystem::create_directories(dir);
  std::vector<std::vector<char>> files;
  for (int run = 0; run < 2; ++run) {
    testing_support::Harness h(opts);
    h.Load("Menu");
    h.Frames(10);
    const std::string path = (dir / ("menu" + std::to_string(run) + ".png")).string();
    std::string error;
    ASSERT_TRUE(platform::sdl::Screenshot(h.engine(), path, error)) << error;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<char> bytes(1 << 20);
    // The buffer is cut to the bytes actually read, so the comparison below sees file contents and
    // no padding.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.data() + 1, 3), "PNG");
    files.push_back(std::move(bytes));
  }
  EXPECT_EQ(files[0], files[1]);
  std::filesystem::remove_all(dir);
}

TEST(Screenshot, ReportsAPathItCannotWrite) {
  testing_support::Harness h;
  h.Load("Menu");
  std::string error;
  EXPECT_FALSE(platform::sdl::Screenshot(h.engine(), "/nonexistent-dir/x/shot.png", error));
  EXPECT_FALSE(error.empty());
}

TEST(Layout, PortraitColumnInAnyWindow) {
  using platform::sdl::FitPortrait;
  using platform::sdl::Viewport;
  struct Case {
    int w, h;
    Viewport want;
  };
  // The column is 9/16 of the height, rounded down and centred: 1080 rows give 607.5, so 607, and
  // (1920 - 607) / 2 = 656.5 gives x = 656. A window narrower than that keeps its full width, and
  // an empty one still gets a 1 by 1 viewport.
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exactly 9:16
      {1080, 1920, {0, 0, 1080, 1920}},  // HiDPI drawable of the same window
      {1000, 960, {230, 0, 540, 960}},   // wider: letterboxed, centred
      {1920, 1080, {656, 0, 607, 1080}},
      {400, 960, {0, 0, 400, 960}},  // narrower: what a narrow phone shows
      {0, 0, {0, 0, 1, 1}},          // a minimised window
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPortrait(c.w, c.h), c.want) << c.w << "x" << c.h;
  }
}

TEST(FrameTime, AStallIsClampedAndNothingGoesBackwards) {
  using platform::sdl::ClampFrameTime;
  using platform::sdl::kMaxFrameSeconds;
  EXPECT_DOUBLE_EQ(ClampFrameTime(1.0 / 60), 1.0 / 60);
  EXPECT_DOUBLE_EQ(ClampFrameTime(3.0), kMaxFrameSeconds);
  EXPECT_DOUBLE_EQ(ClampFrameTime(-0.5), 0);
  // NaN compares false with everything, so a plain pair of limit checks would let it through.
  EXPECT_DOUBLE_EQ(ClampFrameTime(NAN), 0);
}

}  // namespace
