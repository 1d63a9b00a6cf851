#pragma once
// Where the window's frames go: the GPU through an SDL renderer, or the window's own surface
// painted by the software painter. The frame loop sees only Screen.
#include <SDL.h>

#include <memory>
#include <string_view>

#include "platform/draw_list.h"
#include "platform/sdl/sdl_draw.h"

namespace platform::sdl {

// Outside the 9:16 column: a shade darker than the game's ground, so the column reads as the
// screen and the bars as the device around it.
inline constexpr SDL_Color kLetterbox{6, 8, 14, 255};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

class Screen {
 public:
  virtual ~Screen() = default;
  // The drawable in real pixels (HiDPI); false when there is nothing to draw on.
  virtual bool DrawableSize(int& w, int& h) = 0;
  // Draws the frame into the viewport and the letterbox around it (dw x dh), out of sight ...
  virtual void Draw(const DrawList& list, const Viewport& vp, int dw, int dh) = 0;
  // ... and shows what was drawn: the frame loop presents on its own beat.
  virtual void Present() = 0;
  void Show(const DrawList& list, const Viewport& vp, int dw, int dh) {
    Draw(list, vp, dw, dh);
    Present();
  }
  // Makes the text images of a scene ahead of their first frame.
  virtual void PrepareText(std::string_view text, int pixelSize, bool bold) = 0;
  // Showing waits for the display's refresh.
  virtual bool Vsync() const = 0;
};

// Draws with the renderer (which it owns) as feathered triangle geometry.
class GpuScreen final : public Screen {
 public:
  explicit GpuScreen(SDL_Renderer* renderer);
  bool DrawableSize(int& w, int& h) override;
  void Draw(const DrawList& list, const Viewport& vp, int dw, int dh) override;
  void Present() override;
  void PrepareText(std::string_view text, int pixelSize, bool bold) override {
    draw_.Text().Get(text, pixelSize, bold);
  }
  bool Vsync() const override { return vsync_; }

 private:
  RendererPtr renderer_;  // destroyed after draw_'s textures
  DrawListRenderer draw_;
  bool vsync_ = false;
};

// Paints the window's surface in place (or beside it when its layout is not 0x00RRGGBB) and
// updates the window. The window must have no renderer, and SDL_HINT_FRAMEBUFFER_ACCELERATION
// should be "0" so that SDL shows the surface without a GL context of its own.
class SoftwareScreen final : public Screen {
 public:
  explicit SoftwareScreen(SDL_Window* window) : window_(window) {}
  bool DrawableSize(int& w, int& h) override;
  void Draw(const DrawList& list, const Viewport& vp, int dw, int dh) override;
  void Present() override;
  void PrepareText(std::string_view text, int pixelSize, bool bold) override {
    painter_.Text().Get(text, pixelSize, bold);
  }
  bool Vsync() const override { return false; }

 private:
  SDL_Window* window_;
  bool drawn_ = false;  // a frame waits in the window's surface to be shown
  SoftwarePainter painter_;
  SurfacePtr staging_;
};

// The list starts with an opaque box over the whole viewport (the camera's ground), so only the
// letterbox needs clearing.
bool CoversScreen(const DrawList& list, const Viewport& vp);

}  // namespace platform::sdl
