#include "platform/draw_list.h"

namespace platform {

void DrawList::Polygon(const Vec2* pts, uint32_t n, Color c) {
  if (n < 3 || c.a <= 0) return;
  DrawCommand cmd;
  cmd.kind = DrawKind::Polygon;
  cmd.color = c;
  cmd.first = static_cast<uint32_t>(points_.size());
  cmd.count = n;
  points_.insert(points_.end(), pts, pts + n);
  commands_.push_back(cmd);
}

void DrawList::Circle(Vec2 center, float radius, Color c) {
  if (radius <= 0 || c.a <= 0) return;
  DrawCommand cmd;
  cmd.kind = DrawKind::Circle;
  cmd.color = c;
  cmd.center = center;
  cmd.radius = radius;
  commands_.push_back(cmd);
}

void DrawList::RoundedBox(Vec2 center, Vec2 half, float radius, Color c) {
  if (half.x <= 0 || half.y <= 0 || c.a <= 0) return;
  DrawCommand cmd;
  cmd.kind = DrawKind::RoundedBox;
  cmd.color = c;
  cmd.center = center;
  cmd.half = half;
  cmd.radius = radius;
  commands_.push_back(cmd);
}

void DrawList::Text(std::string_view text, Vec2 anchor, float size, Color c, TextAlign align,
                    bool bold) {
  if (text.empty() || c.a <= 0 || size <= 0) return;
  DrawCommand cmd;
  cmd.kind = DrawKind::Text;
  cmd.color = c;
  cmd.first = static_cast<uint32_t>(chars_.size());
  cmd.count = static_cast<uint32_t>(text.size());
  cmd.center = anchor;
  cmd.size = size;
  cmd.align = align;
  cmd.bold = bold;
  chars_.insert(chars_.end(), text.begin(), text.end());
  commands_.push_back(cmd);
}

void DrawList::Append(const DrawList& from, Vec2 offset) {
  const uint32_t points = static_cast<uint32_t>(points_.size());
  const uint32_t chars = static_cast<uint32_t>(chars_.size());
  for (const Vec2& p : from.points_) points_.push_back({offset.x + p.x, offset.y + p.y});
  chars_.insert(chars_.end(), from.chars_.begin(), from.chars_.end());
  for (DrawCommand cmd : from.commands_) {
    if (cmd.kind == DrawKind::Polygon) {
      cmd.first += points;
    } else {
      if (cmd.kind == DrawKind::Text) cmd.first += chars;
      cmd.center = {offset.x + cmd.center.x, offset.y + cmd.center.y};
    }
    commands_.push_back(cmd);
  }
}

}  // namespace platform
