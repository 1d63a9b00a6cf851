#pragma once
// The player's shape. Its name is compared with a falling shape's tag: equal names mean
// collection, so an "Enemy" never matches.
#include <string_view>

namespace player {

enum class PlayerShape { Triangle = 0, Square = 1, Circle = 2 };

inline constexpr int kPlayerShapeCount = 3;

inline std::string_view PlayerShapeName(PlayerShape s) {
  switch (s) {
    case PlayerShape::Triangle:
      return "Triangle";
    case PlayerShape::Square:
      return "Square";
    case PlayerShape::Circle:
      return "Circle";
  }
  return "";
}

}  // namespace player
