/*
 * Records a frame as commands, with the vertices of polygons and the characters of texts in two
 * arrays that the commands share. A command holds a start index and a count, not a pointer, since
 * the arrays may move as they grow. Shapes with no size or no alpha are dropped before anything is
 * stored.
 */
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
  // The old sizes are what copied indices shift by: with 10 points already here, a polygon that
  // starts at 4 in the source starts at 14.
  const size_t points = points_.size(), commands = commands_.size();
  const uint32_t chars = static_cast<uint32_t>(chars_.size());
  points_.resize(points + from.points_.size());
  Vec2* to = points_.data() + points;
  for (const Vec2& p : from.points_) *to++ = {offset.x + p.x, offset.y + p.y};
  if (!from.chars_.empty()) chars_.insert(chars_.end(), from.chars_.begin(), from.chars_.end());
  commands_.resize(commands + from.commands_.size());
  DrawCommand* cmd = commands_.data() + commands;
  for (const DrawCommand& c : from.commands_) {
    *cmd = c;
    // A polygon's position lies in its points, moved above; the other kinds carry theirs in
    // center. Text needs both a shifted index and a moved anchor.
    if (c.kind == DrawKind::Polygon) {
      cmd->first += static_cast<uint32_t>(points);
    } else {
      if (c.kind == DrawKind::Text) cmd->first += chars;
      cmd->center = {offset.x + c.center.x, offset.y + c.center.y};
    }
    ++cmd;
  }
}

}  // namespace platform
