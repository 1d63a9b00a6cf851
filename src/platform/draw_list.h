#pragma once
// The frame's picture as plain primitives in drawing order. Front ends draw it; tests read it.
// Coordinates are screen pixels, origin bottom left, y up.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform {

enum class DrawKind : uint8_t { Polygon, Circle, RoundedBox, Text };
enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawCommand {
  DrawKind kind = DrawKind::Polygon;
  Color color;
  // Polygon: points [first, first + count) of DrawList::points (convex or a fan around point 0).
  // Text: chars [first, first + count) of DrawList::chars.
  uint32_t first = 0, count = 0;
  // Circle: center, radius. RoundedBox: center, half size, corner radius. Text: anchor, size.
  Vec2 center;
  Vec2 half;
  float radius = 0;
  float size = 0;
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

class DrawList {
 public:
  void Clear() {
    commands_.clear();
    points_.clear();
    chars_.clear();
  }
  void Polygon(const Vec2* pts, uint32_t n, Color c);
  void Circle(Vec2 center, float radius, Color c);
  void RoundedBox(Vec2 center, Vec2 half, float radius, Color c);
  // Text anchored at its vertical middle; align says where the anchor sits horizontally.
  void Text(std::string_view text, Vec2 anchor, float size, Color c,
            TextAlign align = TextAlign::Center, bool bold = false);

  // Every command of `from`, moved by `offset`.
  void Append(const DrawList& from, Vec2 offset);

  const std::vector<DrawCommand>& Commands() const { return commands_; }
  const std::vector<Vec2>& Points() const { return points_; }
  std::string_view TextOf(const DrawCommand& cmd) const {
    return {chars_.data() + cmd.first, cmd.count};
  }

 private:
  std::vector<DrawCommand> commands_;
  std::vector<Vec2> points_;
  std::vector<char> chars_;
};

}  // namespace platform
