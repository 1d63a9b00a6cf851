#include "platform/sprites.h"

#include <array>
#include <cmath>

namespace platform {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

Painter::Painter(DrawList& out, Vec2 centerPx, Vec2 unitPx, float rotationDeg, Color tint,
                 float time, int animation)
    : out_(out),
      center_(centerPx),
      unitPx_(unitPx),
      cos_(std::cos(rotationDeg * kDegToRad)),
      sin_(std::sin(rotationDeg * kDegToRad)),
      tint_(tint),
      time_(time),
      animation_(animation) {}

Color Painter::Tinted(Color c) const {
  return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a};
}

Vec2 Painter::ToScreen(Vec2 u) const {
  const float x = u.x * unitPx_.x, y = u.y * unitPx_.y;
  return {center_.x + x * cos_ - y * sin_, center_.y + x * sin_ + y * cos_};
}

void Painter::Polygon(std::initializer_list<Vec2> pts, Color c) {
  Polygon(pts.begin(), static_cast<int>(pts.size()), c);
}

void Painter::Polygon(const Vec2* pts, int n, Color c) {
  std::array<Vec2, 64> buf;
  if (n > static_cast<int>(buf.size())) n = static_cast<int>(buf.size());
  for (int i = 0; i < n; ++i) buf[static_cast<size_t>(i)] = ToScreen(pts[i]);
  out_.Polygon(buf.data(), static_cast<uint32_t>(n), Tinted(c));
}

void Painter::Circle(Vec2 center, float radius, Color c) {
  const float s = std::min(std::fabs(unitPx_.x), std::fabs(unitPx_.y));
  out_.Circle(ToScreen(center), radius * s, Tinted(c));
}

void Painter::Box(Vec2 center, Vec2 half, float cornerRadius, Color c) {
  if (std::fabs(sin_) < 1e-6f) {
    const float s = std::min(std::fabs(unitPx_.x), std::fabs(unitPx_.y));
    out_.RoundedBox(ToScreen(center),
                    {std::fabs(half.x * unitPx_.x), std::fabs(half.y * unitPx_.y)},
                    cornerRadius * s, Tinted(c));
    return;
  }
  Polygon({{center.x - half.x, center.y - half.y},
           {center.x + half.x, center.y - half.y},
           {center.x + half.x, center.y + half.y},
           {center.x - half.x, center.y + half.y}},
          c);
}

void Painter::Ring(Vec2 center, float radius, float width, Color c, int segments) {
  const float r0 = radius - width * 0.5f, r1 = radius + width * 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * 3.14159265f * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec2 q[4] = {{center.x + r0 * std::cos(a0), center.y + r0 * std::sin(a0)},
                       {center.x + r1 * std::cos(a0), center.y + r1 * std::sin(a0)},
                       {center.x + r1 * std::cos(a1), center.y + r1 * std::sin(a1)},
                       {center.x + r0 * std::cos(a1), center.y + r0 * std::sin(a1)}};
    Polygon(q, 4, c);
  }
}

void Painter::RegularPolygon(Vec2 center, float radius, int sides, float rotationDeg, Color c) {
  std::array<Vec2, 64> pts;
  sides = std::clamp(sides, 3, 64);
  for (int i = 0; i < sides; ++i) {
    const float a = rotationDeg * kDegToRad + 2 * 3.14159265f * static_cast<float>(i) / sides;
    pts[static_cast<size_t>(i)] = {center.x + radius * std::cos(a),
                                   center.y + radius * std::sin(a)};
  }
  Polygon(pts.data(), sides, c);
}

void Painter::Star(Vec2 center, float outer, float inner, int points, float rotationDeg, Color c) {
  // A fan around the centre keeps the star a sequence of convex triangles.
  points = std::clamp(points, 3, 16);
  for (int i = 0; i < points * 2; ++i) {
    const float a0 = rotationDeg * kDegToRad + 3.14159265f * static_cast<float>(i) / points;
    const float a1 = rotationDeg * kDegToRad + 3.14159265f * static_cast<float>(i + 1) / points;
    const float r0 = (i % 2 == 0) ? outer : inner;
    const float r1 = (i % 2 == 0) ? inner : outer;
    Polygon({center,
             {center.x + r0 * std::cos(a0), center.y + r0 * std::sin(a0)},
             {center.x + r1 * std::cos(a1), center.y + r1 * std::sin(a1)}},
            c);
  }
}

void Painter::Line(Vec2 a, Vec2 b, float width, Color c) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
          c);
}

void Painter::Text(std::string_view text, Vec2 anchor, float size, Color c, TextAlign align,
                   bool bold) {
  const float s = std::min(std::fabs(unitPx_.x), std::fabs(unitPx_.y));
  out_.Text(text, ToScreen(anchor), size * s, Tinted(c), align, bold);
}

}  // namespace platform
