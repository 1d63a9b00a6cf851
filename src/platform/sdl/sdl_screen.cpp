/*
 * Puts a draw list on the window in one of two ways, through an SDL renderer or by painting pixels
 * into the window's surface. Both first colour the letterbox, or the whole drawable when the list
 * does not begin with a covering box, then draw the list into the viewport. Draw leaves the frame
 * unseen until Present, and the software path uses drawn_ to show each finished frame just once.
 */
#include "platform/sdl/sdl_screen.h"

namespace platform::sdl {

namespace {

// The letterbox bars beside the column (none when the column is the whole drawable).
int Bars(const Viewport& vp, int dw, int dh, SDL_Rect out[2]) {
  if (vp.x <= 0 && vp.w >= dw) return 0;
  // A 608 wide column at x 656 in a 1920 wide drawable gives bars at 0 and 1264, each 656 wide.
  out[0] = {0, 0, vp.x, dh};
  out[1] = {vp.x + vp.w, 0, dw - vp.x - vp.w, dh};
  return 2;
}

}  // namespace

// Only the first command is examined. Round corners or any transparency would let old pixels
// through, so they count as not covering; a false answer merely costs a full clear.
bool CoversScreen(const DrawList& list, const Viewport& vp) {
  if (list.Commands().empty()) return false;
  const DrawCommand& c = list.Commands().front();
  return c.kind == DrawKind::RoundedBox && c.radius <= 0 && c.color.a >= 1 &&
         c.center.x - c.half.x <= 0 && c.center.x + c.half.x >= static_cast<float>(vp.w) &&
         c.center.y - c.half.y <= 0 && c.center.y + c.half.y >= static_cast<float>(vp.h);
}

GpuScreen::GpuScreen(SDL_Renderer* renderer) : renderer_(renderer), draw_(renderer) {
  SDL_RendererInfo info;
  // Asks what the renderer really got; a failed query counts as no vsync.
  vsync_ =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

bool GpuScreen::DrawableSize(int& w, int& h) {
  return SDL_GetRendererOutputSize(renderer_.get(), &w, &h) == 0 && w > 0 && h > 0;
}

void GpuScreen::Draw(const DrawList& list, const Viewport& vp, int dw, int dh) {
  SDL_Renderer* r = renderer_.get();
  SDL_SetRenderDrawColor(r, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
  // The back buffer's old content cannot be relied on after a present, so each pixel must be
  // written again, by the bars and the ground box or by a full clear.
  if (CoversScreen(list, vp)) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_Rect bars[2];
    if (const int n = Bars(vp, dw, dh, bars)) SDL_RenderFillRects(r, bars, n);
  } else {
    SDL_RenderClear(r);
  }
  draw_.Draw(list, vp);
}

void GpuScreen::Present() {
  SDL_RenderPresent(renderer_.get());
}

bool SoftwareScreen::DrawableSize(int& w, int& h) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  w = s->w;
  h = s->h;
  return w > 0 && h > 0;
}

void SoftwareScreen::Draw(const DrawList& list, const Viewport& vp, int dw, int dh) {
  // Cleared first, so that any early return below leaves Present with nothing to show.
  drawn_ = false;
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (!window) return;
  // The painter writes 0x00RRGGBB: a window surface of that layout is painted in place, any
  // other beside it and converted on the way.
  SDL_Surface* target = window;
  if (window->format->format != SDL_PIXELFORMAT_RGB888) {
    // The staging surface is kept between frames and remade only when the window's size changes.
    if (!staging_ || staging_->w != window->w || staging_->h != window->h) {
      staging_.reset(
          SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888));
      if (!staging_) return;
    }
    target = staging_.get();
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  // The pitch is in bytes and the view wants pixels: a padded row of 2176 bytes is 544 pixels
  // apart, even if only 540 are visible.
  const raster::PixelView view{static_cast<uint32_t*>(target->pixels), target->w, target->h,
                               target->pitch / 4};
  if (CoversScreen(list, vp)) {
    SDL_Rect bars[2];
    for (int i = 0, n = Bars(vp, dw, dh, bars); i < n; ++i) {
      painter_.FillRect(view, bars[i], kLetterbox);
    }
  } else {
    painter_.FillRect(view, {0, 0, dw, dh}, kLetterbox);
  }
  painter_.Draw(list, view, vp);
  // Unlocked before the copy below, since SDL does not blit from a locked surface.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  // No events are handled between here and the present, so the window's surface stays.
  if (target != window) SDL_BlitSurface(target, nullptr, window, nullptr);
  drawn_ = true;
}

void SoftwareScreen::Present() {
  if (!drawn_) return;
  drawn_ = false;
  SDL_UpdateWindowSurface(window_);
}

}  // namespace platform::sdl
