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
}

}  // namespace platform::raster
