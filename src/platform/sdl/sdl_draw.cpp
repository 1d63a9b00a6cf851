/*
 * Turns a draw list into pixels along two paths: SDL triangles and textures, or the raster canvas.
 * On the SDL path, Draw walks the commands in order and the shape helpers append vertices and
 * indices to a shared batch, which Flush sends to the renderer. Whatever goes to the renderer
 * directly (large boxes, text) needs a flush first, or shapes queued earlier would land on top of
 * it. Both paths take text from TextCache, which renders on a miss and returns pointers into its
 * own list. The scratch vectors are refilled for each shape, so their contents do not outlive one.
 */
#include "platform/sdl/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::sdl {

Viewport FitPortrait(int drawableW, int drawableH) {
  drawableW = std::max(1, drawableW);
  drawableH = std::max(1, drawableH);
  // Wider than 9:16: a centred 9:16 column. Narrower: the whole drawable.
  if (static_cast<int64_t>(drawableW) * 16 > static_cast<int64_t>(drawableH) * 9) {
    // The products are 64-bit so that large sizes cannot overflow. A 1920x1080 drawable gives 1080
    // * 9 / 16 = 607 and x = 656, which leaves bars of 656 and 657 pixels.
    const int w = std::max(1, static_cast<int>(static_cast<int64_t>(drawableH) * 9 / 16));
    return {(drawableW - w) / 2, 0, w, drawableH};
  }
  return {0, 0, drawableW, drawableH};
}

namespace {

// Opening the file tests that it can be read as well as that it is there, so FindFont passes over
// an unreadable font and tries the next folder.
bool FileExists(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

SDL_Color ToSdlColor(Color c) {
  const raster::Rgba8 b = raster::ToRgba8(c);
  return {b.r, b.g, b.b, b.a};
}

// Draw drops a command with a NaN or infinite coordinate: one such vertex would spoil the shape,
// and rounding it to an integer has no defined result.
bool Finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

// The first folder with a readable file wins, the environment's before the system's. An empty
// result means that no folder had one.
std::string FindFont(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> dirs;
  // A variable set to nothing counts as unset; otherwise the search would look in the root folder.
  if (const char* env = std::getenv("TROVIQUE_FONT_DIR"); env && *env) dirs.emplace_back(env);
  for (const char* d :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
        "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts"}) {
    dirs.emplace_back(d);
  }
  for (const std::string& d : dirs) {
    const std::string path = d + "/" + file;
    if (FileExists(path)) return path;
  }
  return {};
}

// ---- Text ---------------------------------------------------------------------------------------

TextCache::TextCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer), capacity_(std::max<size_t>(1, capacity)) {
  // If this fails both fonts stay null and Get returns null for every text, while shapes still
  // draw. The flag pairs a successful init with the TTF_Quit in the destructor.
  if (TTF_Init() == 0) {
    ownsTtf_ = true;
    // Opened once at a nominal size; each text sets its own size before rendering.
    const std::string regular = FindFont(false);
    if (!regular.empty()) regular_ = TTF_OpenFont(regular.c_str(), 32);
    const std::string bold = FindFont(true);
    if (!bold.empty()) bold_ = TTF_OpenFont(bold.c_str(), 32);
    // The regular file opened a second time stands in for bold. It is a separate handle, so a
    // style or size set on it leaves regular_ alone.
    if (!bold_) bold_ = regular_ ? TTF_OpenFont(regular.c_str(), 32) : nullptr;
    if (bold_ && bold.empty()) TTF_SetFontStyle(bold_, TTF_STYLE_BOLD);
  }
  index_.reserve(capacity_ * 2);
}

TextCache::~TextCache() {
  // Textures belong to the renderer, so the cache has to be destroyed while the renderer still
  // exists.
  for (Node& n : lru_) {
    if (n.entry.texture) SDL_DestroyTexture(n.entry.texture);
  }
  lru_.clear();
  // Fonts must be closed before TTF_Quit shuts the library down.
  if (bold_) TTF_CloseFont(bold_);
  if (regular_) TTF_CloseFont(regular_);
  if (ownsTtf_) TTF_Quit();
}

// The result points into a list node and holds until that node is evicted, which a later miss can
// do, so use it before asking for another text. A failed render is not stored and is tried again
// on the next call.
const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, bool bold) {
  if (text.empty() || !regular_) return nullptr;
  // The clamp comes before the key is built, so sizes 600 and 700 share the entry for 512.
  pixelSize = std::clamp(pixelSize, 1, 512);
  scratchKey_.assign(text);
  // The separator keeps text and size apart: without it "Go1" at size 2 and "Go" at size 12 would
  // share a key.
  scratchKey_ += '\x1f';
  scratchKey_ += std::to_string(pixelSize);
  scratchKey_ += bold ? 'b' : 'r';
  if (auto it = index_.find(scratchKey_); it != index_.end()) {
    // Splicing moves the node to the front without copying it, so the iterators in index_ stay
    // valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->entry;
  }
  TTF_Font* font = bold && bold_ ? bold_ : regular_;
  TTF_SetFontSize(font, pixelSize);
  // A string_view need not end in a zero byte, which the SDL_ttf calls require.
  const std::string s(text);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  // The single-line call does not break lines. A wrap width of 0 in the other one breaks at
  // newlines only.
  if (s.find('\n') != std::string::npos) {
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, 0);
  } else {
    surface = TTF_RenderUTF8_Blended(font, s.c_str(), white);
  }
  if (!surface) return nullptr;
  Entry entry;
  entry.w = surface->w;
  entry.h = surface->h;
  if (renderer_) {
    // The texture gets its own copy of the pixels, so the surface can be freed at once, whether or
    // not this succeeds.
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  } else {
    // Blended text is white ARGB8888: its alpha is the glyphs' coverage.
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      if (!argb) return nullptr;
    }
    entry.mask.resize(static_cast<size_t>(entry.w) * static_cast<size_t>(entry.h));
    if (SDL_LockSurface(argb) == 0) {
      // Surface rows are pitch bytes apart and may be padded, while mask rows are packed w apart,
      // the stride that SoftwarePainter::Find reports.
      for (int y = 0; y < entry.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        uint8_t* out = entry.mask.data() + static_cast<size_t>(y) * static_cast<size_t>(entry.w);
        for (int x = 0; x < entry.w; ++x) out[x] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
  }
  // Room is made only after the new text has rendered, so a failure evicts nothing. The capacity
  // is at least 1, so the list is not empty when back() is read.
  while (lru_.size() >= capacity_) {
    Node& last = lru_.back();
    if (last.entry.texture) SDL_DestroyTexture(last.entry.texture);
    // The key lives in the node, so the index entry has to go before the node does.
    index_.erase(last.key);
    lru_.pop_back();
  }
  lru_.push_front(Node{scratchKey_, std::move(entry)});
  index_[scratchKey_] = lru_.begin();
  ++made_;
  return &lru_.front().entry;
}

// ---- Shapes -------------------------------------------------------------------------------------

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, size_t textCapacity)
    : renderer_(renderer), text_(renderer, textCapacity) {
  verts_.reserve(16384);
  indices_.reserve(32768);
  pts_.reserve(512);
  ring_.reserve(256);
  outline_.reserve(256);
}

// The outline may run either way round but must be convex, because the inside is filled as a fan
// from its first point. The cleaned outline becomes a ring of inner and outer points, then two
// batches: the solid inside and the fading band.
void DrawListRenderer::AddConvex(const SDL_FPoint* src, int count, SDL_Color c) {
  // Repeated points (where the arcs of a pill meet) would bend the soft edge inwards.
  outline_.clear();
  for (int i = 0; i < count; ++i) {
    if (!outline_.empty()) {
      const SDL_FPoint q = outline_.back();
      if (std::fabs(q.x - src[i].x) < 0.01f && std::fabs(q.y - src[i].y) < 0.01f) continue;
    }
    outline_.push_back(src[i]);
  }
  while (outline_.size() > 1 && std::fabs(outline_.front().x - outline_.back().x) < 0.01f &&
         std::fabs(outline_.front().y - outline_.back().y) < 0.01f) {
    outline_.pop_back();
  }
  const SDL_FPoint* p = outline_.data();
  const int n = static_cast<int>(outline_.size());
  if (n < 3) return;
  float area = 0, minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint a = p[i], b = p[(i + 1) % n];
    // The shoelace sum is twice the signed area, and its sign tells the winding. The square (0,0),
    // (1,0), (1,1), (0,1) sums to 2, so s is 1 and its first edge gets the normal (0,-1), away
    // from the square.
    area += a.x * b.y - b.x * a.y;
    minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
    minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
  }
  const float s = area >= 0 ? 1.0f : -1.0f;
  // Half the feather goes inside the edge and half outside, so a shape keeps its area; shapes
  // thinner than the feather are not inset (they would turn inside out).
  const bool small = std::min(maxX - minX, maxY - minY) < 2 * kFeather;
  // A 10x10 box moves half a pixel each way. A 10x1.5 bar is under the limit of 2, so its solid
  // part keeps its outline and the full pixel of fade lies outside.
  const float in = small ? 0.0f : kFeather * 0.5f;
  const float out = small ? kFeather : kFeather * 0.5f;
  SDL_Color edge = c;
  // The rim keeps the colour and loses only its alpha, so the fade does not drift towards another
  // colour.
  edge.a = 0;
  ring_.clear();
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
    auto normal = [s](SDL_FPoint a, SDL_FPoint b) {
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (len < 1e-6f) return SDL_FPoint{0, 0};
      return SDL_FPoint{s * dy / len, -s * dx / len};
    };
    const SDL_FPoint n1 = normal(prev, cur), n2 = normal(cur, next);
    SDL_FPoint m{n1.x + n2.x, n1.y + n2.y};
    const float ml = std::sqrt(m.x * m.x + m.y * m.y);
    float scale = 1;
    if (ml > 1e-6f) {
      m = {m.x / ml, m.y / ml};
      const float d = m.x * n1.x + m.y * n1.y;
      // At a square's corner d is 0.707 and the scale 1.414, which puts the point exactly half a
      // pixel from both edges. Where the outline turns by 120 degrees or more the scale stays at
      // 2, so spikes cannot shoot out.
      scale = d > 0.5f ? 1.0f / d : 2.0f;  // miter, limited at sharp corners
    }
    ring_.push_back({{cur.x - m.x * in * scale, cur.y - m.y * in * scale}, c, {0, 0}});
    ring_.push_back({{cur.x + m.x * out * scale, cur.y + m.y * out * scale}, edge, {0, 0}});
  }
  // The inside as triangles, unblended when opaque; only the soft edge blends.
  Batch(c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Read this after Batch: a change of mode flushes and empties verts_, and an index taken earlier
  // would point at the wrong vertices.
  const int first = static_cast<int>(verts_.size());
  for (int i = 0; i < n; ++i) verts_.push_back(ring_[static_cast<size_t>(2 * i)]);
  // Four points give the triangles 0,1,2 and 0,2,3.
  for (int i = 1; i + 1 < n; ++i) {
    indices_.insert(indices_.end(), {first, first + i, first + i + 1});
  }
  Batch(SDL_BLENDMODE_BLEND);
  const int base = static_cast<int>(verts_.size());
  // The inner points are added again because the batch holding the first copies may already be
  // flushed.
  verts_.insert(verts_.end(), ring_.begin(), ring_.end());
  for (int i = 0; i < n; ++i) {
    // Each edge becomes two triangles between inner (even) and outer (odd) points; the modulo
    // joins the last edge to the first point.
    const int a = base + 2 * i, b = base + 2 * ((i + 1) % n);
    indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

void DrawListRenderer::AddCircle(SDL_FPoint center, float radius, SDL_Color c) {
  // The segment count grows with size: radius 10 gives 12, radius 100 gives 48, and from radius
  // 220 it stays at 96.
  const int n = std::clamp(static_cast<int>(radius * 0.4f) + 8, 10, 96);
  pts_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(n);
    pts_[static_cast<size_t>(i)] = {center.x + radius * std::cos(a),
                                    center.y + radius * std::sin(a)};
  }
  AddConvex(pts_.data(), n, c);
}

void DrawListRenderer::AddRoundedBox(SDL_FPoint c, SDL_FPoint h, float radius, SDL_Color col) {
  // The radius cannot exceed the shorter half side, so a 100x20 box asked for radius 30 gets 10
  // and becomes a pill.
  const float r = std::clamp(radius, 0.0f, std::min(h.x, h.y));
  if (r < 0.5f) {
    const SDL_FPoint q[4] = {{c.x - h.x, c.y - h.y},
                             {c.x + h.x, c.y - h.y},
                             {c.x + h.x, c.y + h.y},
                             {c.x - h.x, c.y + h.y}};
    AddConvex(q, 4, col);
    return;
  }
  const int k = std::clamp(static_cast<int>(r * 0.25f) + 2, 2, 16);
  pts_.clear();
  const SDL_FPoint corners[4] = {{c.x + h.x - r, c.y + h.y - r},
                                 {c.x - h.x + r, c.y + h.y - r},
                                 {c.x - h.x + r, c.y - h.y + r},
                                 {c.x + h.x - r, c.y - h.y + r}};
  // Quarter q starts at q times 90 degrees, so corners[] must keep this order. With y down that is
  // bottom right, bottom left, top left, top right, which makes one continuous outline.
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= k; ++i) {
      const float a = 1.57079632679f * (static_cast<float>(q) + static_cast<float>(i) / k);
      pts_.push_back({corners[q].x + r * std::cos(a), corners[q].y + r * std::sin(a)});
    }
  }
  AddConvex(pts_.data(), static_cast<int>(pts_.size()), col);
}

void DrawListRenderer::AddCorner(SDL_FPoint c, float radius, float fromRad, SDL_Color col) {
  // A quarter disc: solid up to the arc, feathered only along the arc, so that it meets the
  // rectangles beside it without a seam.
  const int k = std::clamp(static_cast<int>(radius * 0.25f) + 2, 2, 16);
  const float feather = kFeather;
  // Radius 8 is solid up to 7.5 and fades out by 8.5.
  const float in = std::max(0.0f, radius - feather * 0.5f), out = radius + feather * 0.5f;
  SDL_Color edge = col;
  edge.a = 0;
  ring_.clear();
  for (int i = 0; i <= k; ++i) {
    const float a = fromRad + 1.57079632679f * static_cast<float>(i) / static_cast<float>(k);
    const float ca = std::cos(a), sa = std::sin(a);
    ring_.push_back({{c.x + ca * in, c.y + sa * in}, col, {0, 0}});
    ring_.push_back({{c.x + ca * out, c.y + sa * out}, edge, {0, 0}});
  }
  Batch(col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  int base = static_cast<int>(verts_.size());
  // The centre sits at base and the arc follows from base + 1, as the fan's indices expect.
  verts_.push_back({c, col, {0, 0}});
  for (int i = 0; i <= k; ++i) verts_.push_back(ring_[static_cast<size_t>(2 * i)]);
  for (int i = 0; i < k; ++i) indices_.insert(indices_.end(), {base, base + 1 + i, base + 2 + i});
  Batch(SDL_BLENDMODE_BLEND);
  base = static_cast<int>(verts_.size());
  verts_.insert(verts_.end(), ring_.begin(), ring_.end());
  // The arc is open, so unlike the ring in AddConvex its ends are not joined.
  for (int i = 0; i < k; ++i) {
    const int a = base + 2 * i, b = a + 2;
    indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

bool DrawListRenderer::FillLargeBox(SDL_FPoint c, SDL_FPoint h, float radius, SDL_Color col) {
  constexpr long kLargeArea = 96 * 96;
  // The edges are rounded, not the width, so two boxes that share an edge round it to the same
  // pixel and leave no gap.
  const int x0 = static_cast<int>(std::lround(c.x - h.x)),
            x1 = static_cast<int>(std::lround(c.x + h.x));
  const int y0 = static_cast<int>(std::lround(c.y - h.y)),
            y1 = static_cast<int>(std::lround(c.y + h.y));
  const int w = x1 - x0, hh = y1 - y0;
  // The limit is 9216 pixels: 200x40 stays geometry, 200x50 goes on.
  if (static_cast<long>(w) * hh < kLargeArea) return false;
  const int r = static_cast<int>(std::lround(std::clamp(radius, 0.0f, std::min(h.x, h.y))));
  // Translucent pieces would show where they meet: a translucent rounded box stays one shape.
  if (r > 0 && col.a != 255) return false;
  Flush();  // what came before draws first
  SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
  // An opaque fill is a plain copy; only translucent ones need blending.
  SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (r <= 0) {
    const SDL_Rect all{x0, y0, w, hh};
    SDL_RenderFillRect(renderer_, &all);
  } else {
    // Three rectangles that do not overlap form a cross. For 200x100 with r = 10 they are 200x80,
    // 180x10 and 180x10, which leaves four 10x10 squares for AddCorner.
    const SDL_Rect rects[3] = {
        {x0, y0 + r, w, hh - 2 * r}, {x0 + r, y0, w - 2 * r, r}, {x0 + r, y1 - r, w - 2 * r, r}};
    SDL_RenderFillRects(renderer_, rects, 3);
    const float fr = static_cast<float>(r);
    // The corners are queued, not drawn yet. Angles run clockwise on screen because y points down,
    // so pi starts at the left and sweeps up to the top.
    AddCorner({static_cast<float>(x0 + r), static_cast<float>(y0 + r)}, fr, 3.14159265359f, col);
    AddCorner({static_cast<float>(x1 - r), static_cast<float>(y0 + r)}, fr, 4.71238898038f, col);
    AddCorner({static_cast<float>(x1 - r), static_cast<float>(y1 - r)}, fr, 0, col);
    AddCorner({static_cast<float>(x0 + r), static_cast<float>(y1 - r)}, fr, 1.57079632679f, col);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

// One geometry call has one blend mode, so a change sends what is queued, while shapes of the same
// mode keep sharing a batch.
void DrawListRenderer::Batch(SDL_BlendMode mode) {
  if (mode == batchMode_) return;
  Flush();
  batchMode_ = mode;
}

// Both vectors are emptied even when nothing was drawn, so the next batch counts its vertices from
// 0 again.
void DrawListRenderer::Flush() {
  if (!indices_.empty()) {
    SDL_SetRenderDrawBlendMode(renderer_, batchMode_);
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
  }
  verts_.clear();
  indices_.clear();
}

void DrawListRenderer::DrawText(const DrawList& list, const DrawCommand& cmd) {
  const TextCache::Entry* e =
      text_.Get(list.TextOf(cmd), static_cast<int>(std::lround(cmd.size)), cmd.bold);
  if (!e) return;
  const SDL_Color c = ToSdlColor(cmd.color);
  // The cached image is white, so these multiply it into the wanted colour. They stay set on the
  // texture, which commands of other colours may share, so they are set again on every draw.
  SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(e->texture, c.a);
  const SDL_FPoint a = ToSdl(cmd.center);
  float x = a.x;
  // For a text 120 pixels wide at x = 100, Center starts at 40, Right at -20 and any other
  // alignment at 100.
  if (cmd.align == TextAlign::Center) x -= static_cast<float>(e->w) * 0.5f;
  if (cmd.align == TextAlign::Right) x -= static_cast<float>(e->w);
  // Whole pixels keep the glyphs crisp.
  const SDL_Rect dst{static_cast<int>(std::lround(x)),
                     static_cast<int>(std::lround(a.y - static_cast<float>(e->h) * 0.5f)), e->w,
                     e->h};
  SDL_RenderCopy(renderer_, e->texture, nullptr, &dst);
}

void DrawListRenderer::Draw(const DrawList& list, const Viewport& viewport) {
  // ToSdl reads this, so it must be set before any point is converted. With y = 0 and h = 800, an
  // engine y of 100 becomes 700.
  vp_ = viewport;
  const SDL_Rect clip{vp_.x, vp_.y, vp_.w, vp_.h};
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const std::vector<Vec2>& points = list.Points();
  for (const DrawCommand& cmd : list.Commands()) {
    const SDL_Color c = ToSdlColor(cmd.color);
    if (c.a == 0) continue;
    switch (cmd.kind) {
      case DrawKind::Polygon: {
        // A polygon whose range runs past the point list is skipped whole.
        if (cmd.first + cmd.count > points.size()) break;
        pts_.resize(cmd.count);
        bool ok = true;
        for (uint32_t i = 0; i < cmd.count; ++i) {
          ok = ok && Finite(points[cmd.first + i]);
          pts_[i] = ToSdl(points[cmd.first + i]);
        }
        // One bad point drops the whole polygon. AddConvex copies pts_ into outline_ before
        // working on it.
        if (ok) AddConvex(pts_.data(), static_cast<int>(cmd.count), c);
        break;
      }
      case DrawKind::Circle:
        if (Finite(cmd.center) && std::isfinite(cmd.radius)) {
          AddCircle(ToSdl(cmd.center), cmd.radius, c);
        }
        break;
      case DrawKind::RoundedBox:
        if (Finite(cmd.center) && Finite(cmd.half) && std::isfinite(cmd.radius)) {
          // The half size is an extent, not a position, so it skips ToSdl, which would shift and
          // flip it.
          const SDL_FPoint center = ToSdl(cmd.center), half{cmd.half.x, cmd.half.y};
          if (!FillLargeBox(center, half, cmd.radius, c))
            AddRoundedBox(center, half, cmd.radius, c);
        }
        break;
      case DrawKind::Text:
        if (Finite(cmd.center) && std::isfinite(cmd.size)) {
          Flush();
          DrawText(list, cmd);
        }
        break;
    }
  }
  // The last shapes are still queued here and must go out before the clip is lifted, or they could
  // spill over the letterbox.
  Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

// ---- The software path --------------------------------------------------------------------------

SoftwarePainter::SoftwarePainter(size_t textCapacity) : text_(nullptr, textCapacity) {}

// PaintList receives this object as its source of text masks. The mask is a view of the cache
// entry's bytes, held in one member that the next call overwrites, so it serves one text at a
// time.
const raster::TextMasks::Mask* SoftwarePainter::Find(std::string_view text, int pixelSize,
                                                     bool bold) {
  const TextCache::Entry* e = text_.Get(text, pixelSize, bold);
  if (!e || e->mask.empty()) return nullptr;
  mask_ = {e->mask.data(), e->w, e->h, e->w};
  return &mask_;
}

void SoftwarePainter::Draw(const DrawList& list, const raster::PixelView& target,
                           const Viewport& viewport) {
  canvas_.Target(target);
  raster::PaintList(list, canvas_, {viewport.x, viewport.y, viewport.w, viewport.h}, this);
}

// The rectangle is passed on as it is, with no viewport offset applied here.
void SoftwarePainter::FillRect(const raster::PixelView& target, const SDL_Rect& rect, SDL_Color c) {
  canvas_.Target(target);
  canvas_.FillRect(rect.x, rect.y, rect.w, rect.h, {c.r, c.g, c.b, c.a});
}

}  // namespace platform::sdl
