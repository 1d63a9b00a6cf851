#pragma once
// Draws the engine's draw list in a window: with an SDL renderer on a GPU (shapes as feathered
// triangle geometry, text as textures), or with the game's own software painter straight into
// 32-bit pixels where there is no GPU and for screenshots. Text comes from SDL2_ttf through a
// bounded cache either way.
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "platform/raster/canvas.h"
#include "platform/raster/paint_list.h"

namespace platform::sdl {

// Where the engine's screen sits inside the drawable area, in drawable pixels (SDL: y down).
struct Viewport {
  int x = 0, y = 0, w = 1, h = 1;
  bool operator==(const Viewport&) const = default;
};

// A wide drawable gets a centred 9:16 viewport (the sides are letterbox); a narrow or exactly
// 9:16 one is used whole, as a narrow phone would be.
Viewport FitPortrait(int drawableW, int drawableH);

// The font files (regular, bold). TROVIQUE_FONT_DIR overrides the usual system folders.
std::string FindFont(bool bold);

// Rendered texts by (text, pixel size, weight), drawn white and tinted at draw time so that a
// fading label is not rendered again every frame. The least recently used go first. With a
// renderer the texts are its textures; without one, 8-bit coverage masks for the software painter.
class TextCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::vector<uint8_t> mask;  // w x h, without a renderer
    int w = 0, h = 0;
  };
  static constexpr size_t kDefaultCapacity = 256;

  explicit TextCache(SDL_Renderer* renderer, size_t capacity = kDefaultCapacity);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Null when the text cannot be drawn (no font, empty text).
  const Entry* Get(std::string_view text, int pixelSize, bool bold);
  size_t Size() const { return lru_.size(); }
  size_t Capacity() const { return capacity_; }
  bool HasFont() const { return regular_ != nullptr; }
  // Text images rendered so far (each miss renders one).
  size_t Made() const { return made_; }

 private:
  struct Node {
    std::string key;
    Entry entry;
  };
  SDL_Renderer* renderer_;
  size_t capacity_;
  bool ownsTtf_ = false;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  std::list<Node> lru_;  // most recent first
  std::unordered_map<std::string, std::list<Node>::iterator> index_;
  std::string scratchKey_;
  size_t made_ = 0;
};

class DrawListRenderer {
 public:
  // Width of the soft outer edge of shapes, in pixels.
  static constexpr float kFeather = 1.0f;

  explicit DrawListRenderer(SDL_Renderer* renderer,
                            size_t textCapacity = TextCache::kDefaultCapacity);

  // Draws the list into the viewport (the engine's screen is viewport.w x viewport.h, y up).
  void Draw(const DrawList& list, const Viewport& viewport);
  TextCache& Text() { return text_; }

 private:
  void AddConvex(const SDL_FPoint* pts, int n, SDL_Color c);
  void AddCircle(SDL_FPoint center, float radius, SDL_Color c);
  void AddRoundedBox(SDL_FPoint center, SDL_FPoint half, float radius, SDL_Color c);
  // A large box as the renderer's rectangle fills (far cheaper than triangles in software) with
  // its four corners as feathered fans. False when the box is small enough for plain geometry.
  bool FillLargeBox(SDL_FPoint center, SDL_FPoint half, float radius, SDL_Color c);
  void AddCorner(SDL_FPoint center, float radius, float fromRad, SDL_Color c);
  void DrawText(const DrawList& list, const DrawCommand& cmd);
  // Triangles that follow go into a batch drawn with this blend mode.
  void Batch(SDL_BlendMode mode);
  void Flush();
  SDL_FPoint ToSdl(Vec2 p) const {
    return {static_cast<float>(vp_.x) + p.x, static_cast<float>(vp_.y + vp_.h) - p.y};
  }

  SDL_Renderer* renderer_;
  TextCache text_;
  Viewport vp_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::vector<SDL_FPoint> pts_;
  std::vector<SDL_Vertex> ring_;  // a shape's inner and outer edge, alternating
  std::vector<SDL_FPoint> outline_;
  SDL_BlendMode batchMode_ = SDL_BLENDMODE_BLEND;
};

// The software path: the draw list painted by raster::Canvas into 0x00RRGGBB pixels (an RGB888
// surface's layout), text from SDL2_ttf as coverage masks.
class SoftwarePainter final : private raster::TextMasks {
 public:
  explicit SoftwarePainter(size_t textCapacity = TextCache::kDefaultCapacity);
  // Draws the list into the viewport of `target` (the engine's screen is viewport.w x viewport.h,
  // y up); nothing outside the viewport is touched.
  void Draw(const DrawList& list, const raster::PixelView& target, const Viewport& viewport);
  // Plain fills of the whole target outside the painter's own drawing (letterbox bars).
  void FillRect(const raster::PixelView& target, const SDL_Rect& rect, SDL_Color c);
  TextCache& Text() { return text_; }

 private:
  const Mask* Find(std::string_view text, int pixelSize, bool bold) override;
  TextCache text_;
  raster::Canvas canvas_;
  Mask mask_;
};

}  // namespace platform::sdl
