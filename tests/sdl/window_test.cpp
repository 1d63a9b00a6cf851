// F11 in a real window: leaving full screen gives the window its own size and place back, so
// the drawable the game lays itself out in is the window's again.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_frontend.h"

namespace {

using platform::sdl::FullscreenToggle;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("window test", 40, 30, 540, 960, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  void ExpectDrawable(int w, int h) {
    int dw = 0, dh = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer_, &dw, &dh), 0) << SDL_GetError();
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
  }
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(Window, FullScreenAndBackRestoresTheWindowedSizeAndPlace) {
  FullscreenToggle toggle(window_, false, 540, 960);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(toggle.Toggle());
    EXPECT_TRUE(toggle.Fullscreen());
    Pump();
    // The window grew (or SDL says so, as without a window manager) while full screen ...
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
    ExpectDrawable(mode.w, mode.h);

    ASSERT_TRUE(toggle.Toggle());
    EXPECT_FALSE(toggle.Fullscreen());
    Pump();
    // ... and the second press gives the game the window's own size again.
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &x, &y);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    ExpectDrawable(540, 960);
  }
}

TEST_F(Window, AWindowOpenedFullScreenComesBackAtTheAskedSize) {
  ASSERT_EQ(SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
  // What SDL would keep as the windowed size without a window manager: the screen's.
  Pump();
  FullscreenToggle toggle(window_, true, 360, 640);
  ASSERT_TRUE(toggle.Toggle());
  Pump();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 640);
  ExpectDrawable(360, 640);
}

TEST(WindowToggle, WithoutAWindowNothingHappens) {
  FullscreenToggle toggle(nullptr, false, 540, 960);
  EXPECT_FALSE(toggle.Toggle());
  EXPECT_FALSE(toggle.Fullscreen());
}

}  // namespace
