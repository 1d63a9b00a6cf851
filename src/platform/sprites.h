#pragma once
// Procedural sprites: a sprite is a named recipe that paints a few shapes in unit space.
// A sprite fills the unit square [-0.5, 0.5]^2 of its object (world) or of its rectangle (UI).
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "platform/draw_list.h"
#include "platform/math.h"

namespace platform {

class Painter {
 public:
  Painter(DrawList& out, Vec2 centerPx, Vec2 unitPx, float rotationDeg, Color tint, float time,
          int animation);

  // All in unit coordinates of the sprite; colours are multiplied by the tint.
  void Polygon(std::initializer_list<Vec2> pts, Color c);
  void Polygon(const Vec2* pts, int n, Color c);
  void Circle(Vec2 center, float radius, Color c);
  void Box(Vec2 center, Vec2 half, float cornerRadius, Color c);
  void Ring(Vec2 center, float radius, float width, Color c, int segments = 32);
  void RegularPolygon(Vec2 center, float radius, int sides, float rotationDeg, Color c);
  void Star(Vec2 center, float outer, float inner, int points, float rotationDeg, Color c);
  void Line(Vec2 a, Vec2 b, float width, Color c);
  void Text(std::string_view text, Vec2 anchor, float size, Color c,
            TextAlign align = TextAlign::Center, bool bold = false);

  Vec2 ToScreen(Vec2 unit) const;
  float Time() const { return time_; }
  int Animation() const { return animation_; }
  Vec2 UnitPx() const { return unitPx_; }
  Color Tint() const { return tint_; }
  DrawList& Out() { return out_; }

 private:
  Color Tinted(Color c) const;
  DrawList& out_;
  Vec2 center_;
  Vec2 unitPx_;
  float cos_, sin_;
  Color tint_;
  float time_;
  int animation_;
};

using SpriteRecipe = std::function<void(Painter&)>;

class SpriteLibrary {
 public:
  void Add(std::string name, SpriteRecipe recipe) { recipes_[std::move(name)] = std::move(recipe); }
  const SpriteRecipe* Find(std::string_view name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
  }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

 private:
  std::map<std::string, SpriteRecipe, std::less<>> recipes_;
};

}  // namespace platform
