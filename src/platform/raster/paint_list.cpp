#include "platform/raster/paint_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::raster {

Rgba8 ToRgba8(Color c) {
  auto ch = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

namespace {

bool Finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// The pixels a large opaque box paints at full coverage, as a cover for what came before it: the
// larger of its two straight strips (a rounded box is whole between its corners), pixels whose
// centres lie at least half a pixel inside.
bool OpaqueInside(const DrawCommand& cmd, const PointF& c, const Placement& at,
                  Canvas::Cover& out) {
  const float r = cmd.radius > 0 ? std::min(cmd.radius, std::min(cmd.half.x, cmd.half.y)) : 0.0f;
  const float tallArea = cmd.half.x * (cmd.half.y - r), wideArea = (cmd.half.x - r) * cmd.half.y;
  const float hx = tallArea >= wideArea ? cmd.half.x : cmd.half.x - r;
  const float hy = tallArea >= wideArea ? cmd.half.y - r : cmd.half.y;
  auto inside = [](float lo, float hi, int clipLo, int clipHi, int& a, int& b) {
    a = static_cast<int>(std::ceil(std::max(lo, static_cast<float>(clipLo))));
    b = static_cast<int>(std::floor(std::min(hi, static_cast<float>(clipHi))));
    return b - a >= 64;
  };
  return inside(c.x - hx, c.x + hx, at.x, at.x + at.w, out.x0, out.x1) &&
         inside(c.y - hy, c.y + hy, at.y, at.y + at.h, out.y0, out.y1);
}

// The tiles that an opaque box or disc paints whole: every pixel centre in them at least a pixel
// inside its outline (where its coverage is 1 with room to spare), marked as painted by `order`.
void MarkTiles(PointF c, float hx, float hy, float radius, int order, int tilesX, int tilesY,
               std::vector<int32_t>& last) {
  constexpr int kTile = Canvas::kTile;
  const float r = radius > 0 ? std::min(radius, std::min(hx, hy)) : 0.0f;
  // A pixel inside: the outline moved a pixel in, a box of half size h - 1 and corners of r - 1.
  const float ix = hx - 1, iy = hy - 1, ir = std::max(0.0f, r - 1);
  // Half the width of that inner box at height y (negative: outside).
  auto halfWidth = [&](float y) {
    const float dy = std::fabs(y - c.y);
    if (dy > iy) return -1.0f;
    const float qy = dy - (iy - ir);
    if (qy <= 0) return ix;
    return (ix - ir) + std::sqrt(std::max(0.0f, ir * ir - qy * qy));
  };
  const float far = 1e6f;
  const int ty0 =
      std::max(0, static_cast<int>(std::ceil((std::clamp(c.y - iy, -far, far) - 0.5f) / kTile)));
  const int ty1 = std::min(
      tilesY, static_cast<int>(std::floor((std::clamp(c.y + iy, -far, far) - 0.5f) / kTile)) + 1);
  for (int ty = ty0; ty < ty1; ++ty) {
    const float top = static_cast<float>(ty * kTile) + 0.5f, bottom = top + (kTile - 1);
    // The shape is convex: its narrowest width over the tile row is at the row's top or bottom.
    const float w = std::min(halfWidth(top), halfWidth(bottom));
    if (w < (kTile - 1) * 0.5f) continue;
    const float left = std::clamp(c.x - w, -far, far), right = std::clamp(c.x + w, -far, far);
    const int tx0 = std::max(0, static_cast<int>(std::ceil((left - 0.5f) / kTile)));
    const int tx1 =
        std::min(tilesX, static_cast<int>(std::floor((right - (kTile - 0.5f)) / kTile)) + 1);
    int32_t* row = last.data() + static_cast<size_t>(ty) * static_cast<size_t>(tilesX);
    for (int tx = tx0; tx < tx1; ++tx) row[tx] = order;
  }
}

}  // namespace

void PaintList(const DrawList& list, Canvas& canvas, const Placement& at, TextMasks* text) {
  canvas.SetClip(at.x, at.y, at.w, at.h);
  const float ox = static_cast<float>(at.x), oy = static_cast<float>(at.y + at.h);
  auto place = [&](Vec2 p) { return PointF{ox + p.x, oy - p.y}; };
  const std::vector<Vec2>& points = list.Points();
  const std::vector<DrawCommand>& commands = list.Commands();
  // The last large opaque boxes hide what lies under them; most of a frame is its ground under
  // the field's lanes and the menus' cards.
  Canvas::Cover covers[Canvas::kMaxCovers];
  int coverCount = 0;
  for (size_t i = commands.size(); i-- > 1 && coverCount < Canvas::kMaxCovers;) {
    const DrawCommand& cmd = commands[i];
    if (cmd.kind != DrawKind::RoundedBox || ToRgba8(cmd.color).a != 255 || !Finite(cmd.center) ||
        !Finite(cmd.half) || !std::isfinite(cmd.radius)) {
      continue;
    }
    Canvas::Cover& cover = covers[coverCount];
    if (OpaqueInside(cmd, place(cmd.center), at, cover)) {
      cover.order = static_cast<int>(i);
      ++coverCount;
    }
  }
  canvas.SetCovers(covers, coverCount);
  // Smaller opaque discs and boxes hide what came before them tile by tile: a field crowded with
  // shapes is mostly shapes drawn over shapes. Looking the tiles up costs a little on every run
  // of pixels, so only where these shapes add up to more than the screen.
  const int tilesX = (canvas.Width() + Canvas::kTile - 1) / Canvas::kTile;
  const int tilesY = (canvas.Height() + Canvas::kTile - 1) / Canvas::kTile;
  const double screen = static_cast<double>(canvas.Width()) * canvas.Height();
  auto occluder = [&](const DrawCommand& cmd, float& hx, float& hy) {
    if (cmd.kind != DrawKind::Circle && cmd.kind != DrawKind::RoundedBox) return false;
    if (ToRgba8(cmd.color).a != 255 || !Finite(cmd.center) || !std::isfinite(cmd.radius)) {
      return false;
    }
    const bool circle = cmd.kind == DrawKind::Circle;
    hx = circle ? cmd.radius : cmd.half.x;
    hy = circle ? cmd.radius : cmd.half.y;
    // Too small to hold a whole tile, or large enough for the covers above.
    return hx >= Canvas::kTile && hy >= Canvas::kTile && std::isfinite(hx) && std::isfinite(hy) &&
           4.0 * hx * hy < screen / 8;
  };
  double area = 0;
  for (const DrawCommand& cmd : commands) {
    float hx, hy;
    if (occluder(cmd, hx, hy)) area += 4.0 * hx * hy;
  }
  thread_local std::vector<int32_t> tiles;
  if (area > screen) {
    tiles.assign(static_cast<size_t>(tilesX) * static_cast<size_t>(tilesY), -1);
    for (size_t i = 0; i < commands.size(); ++i) {
      float hx, hy;
      if (!occluder(commands[i], hx, hy)) continue;
      MarkTiles(place(commands[i].center), hx, hy, commands[i].radius, static_cast<int>(i), tilesX,
                tilesY, tiles);
    }
    canvas.SetTileCovers(tiles.data(), tilesX, tilesY);
  }
  thread_local std::vector<PointF> outline;
  for (size_t index = 0; index < commands.size(); ++index) {
    const DrawCommand& cmd = commands[index];
    canvas.SetOrder(static_cast<int>(index));
    const Rgba8 c = ToRgba8(cmd.color);
    if (c.a == 0) continue;
    switch (cmd.kind) {
      case DrawKind::Polygon: {
        if (cmd.count < 3 || cmd.first + cmd.count > points.size()) break;
        outline.resize(cmd.count);
        for (uint32_t i = 0; i < cmd.count; ++i) outline[i] = place(points[cmd.first + i]);
        canvas.FillPolygon(outline.data(), static_cast<int>(cmd.count), c);
        break;
      }
      case DrawKind::Circle:
        if (Finite(cmd.center) && std::isfinite(cmd.radius)) {
          canvas.FillCircle(place(cmd.center), cmd.radius, c);
        }
        break;
      case DrawKind::RoundedBox:
        if (Finite(cmd.center) && Finite(cmd.half) && std::isfinite(cmd.radius)) {
          canvas.FillRoundedBox(place(cmd.center), {cmd.half.x, cmd.half.y}, cmd.radius, c);
        }
        break;
      case DrawKind::Text: {
        if (!text || !Finite(cmd.center) || !std::isfinite(cmd.size)) break;
        const TextMasks::Mask* m =
            text->Find(list.TextOf(cmd), static_cast<int>(std::lround(cmd.size)), cmd.bold);
        if (!m || !m->coverage) break;
        const PointF a = place(cmd.center);
        float x = a.x;
        if (cmd.align == TextAlign::Center) x -= static_cast<float>(m->w) * 0.5f;
        if (cmd.align == TextAlign::Right) x -= static_cast<float>(m->w);
        // Whole pixels keep the glyphs crisp.
        const float top = a.y - static_cast<float>(m->h) * 0.5f;
        if (std::fabs(x) > 1e6f || std::fabs(top) > 1e6f) break;
        canvas.FillMask(m->coverage, m->w, m->h, m->stride, static_cast<int>(std::lround(x)),
                        static_cast<int>(std::lround(top)), c);
        break;
      }
    }
  }
  canvas.SetCovers(nullptr, 0);
  canvas.SetTileCovers(nullptr, 0, 0);
}

}  // namespace platform::raster
