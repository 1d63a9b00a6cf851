// The window's two ways of drawing: which one a machine gets, and the software one painting the
// window's own surface, letterbox included, before and after a resize.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/draw_list.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/sdl/sdl_screen.h"

namespace {

using platform::sdl::ChooseDrawing;
using platform::sdl::Drawing;

TEST(Drawing, TheGpuOnlyWhereThereIsAGraphicsDeviceUnlessAsked) {
  struct Case {
    Drawing asked;
    bool device;
    Drawing got;
  };
  for (const Case& c :
       {Case{Drawing::Auto, true, Drawing::Gpu}, Case{Drawing::Auto, false, Drawing::Software},
        Case{Drawing::Gpu, false, Drawing::Gpu},
        Case{Drawing::Software, true, Drawing::Software}}) {
    EXPECT_EQ(ChooseDrawing(c.asked, c.device), c.got)
        << static_cast<int>(c.asked) << " device " << c.device;
  }
}

class SoftwareWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("screen test", 0, 0, 300, 400, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The window surface's pixel at (x, y), y down, as 0xRRGGBB.
  Uint32 At(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    Uint8 r = 0, g = 0, b = 0;
    SDL_LockSurface(s);
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b);
    SDL_UnlockSurface(s);
    return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
  }
  void ShowFrame(platform::sdl::Screen& screen, int& dw, int& dh) {
    ASSERT_TRUE(screen.DrawableSize(dw, dh));
    const platform::sdl::Viewport vp = platform::sdl::FitPortrait(dw, dh);
    platform::DrawList list;
    const float w = static_cast<float>(vp.w), h = static_cast<float>(vp.h);
    list.RoundedBox({w / 2, h / 2}, {w / 2, h / 2}, 0, platform::Color::FromBytes(20, 40, 60));
    list.Circle({w / 2, h / 2}, 30, platform::Color::FromBytes(250, 0, 0));
    screen.Show(list, vp, dw, dh);
  }
  SDL_Window* window_ = nullptr;
};

TEST_F(SoftwareWindow, PaintsTheColumnAndTheBarsBesideIt) {
  platform::sdl::SoftwareScreen screen(window_);
  EXPECT_FALSE(screen.Vsync());
  constexpr Uint32 kBars = 0x06080E;  // the letterbox colour
  int dw = 0, dh = 0;
  ShowFrame(screen, dw, dh);
  ASSERT_EQ(dw, 300);
  ASSERT_EQ(dh, 400);
  // 9:16 of 400 rows is a 225-pixel column in the middle.
  EXPECT_EQ(At(10, 200), kBars);
  EXPECT_EQ(At(290, 200), kBars);
  EXPECT_EQ(At(150, 10), 0x14283Cu);
  EXPECT_EQ(At(150, 200), 0xFA0000u);

  // A narrower window after a resize: a new surface, drawn whole.
  SDL_SetWindowSize(window_, 180, 400);
  ShowFrame(screen, dw, dh);
  ASSERT_EQ(dw, 180);
  EXPECT_EQ(At(2, 10), 0x14283Cu);
  EXPECT_EQ(At(90, 200), 0xFA0000u);
}

}  // namespace
