#pragma once
// Tags of the play field and the contact layers that keep bullets, shapes and the piece apart.
#include <cstdint>

namespace playfield {

// Falling shapes carry one of these; the same strings name their pools.
inline constexpr const char* kEnemyTag = "Enemy";
inline constexpr const char* kTriangleTag = "Triangle";
inline constexpr const char* kSquareTag = "Square";
inline constexpr const char* kCircleTag = "Circle";
// The bottom border that sends shapes back to their pools.
inline constexpr const char* kBorderTag = "Border";
// The play field, whose local scale the spawner applies.
inline constexpr const char* kPlayableObjectsTag = "PlayableObjects";

// Contact layers. Shapes touch the piece, the border and bullets; bullets touch shapes only, so a
// bullet born on top of the piece never takes the piece or the border for a target.
namespace layer {
inline constexpr uint32_t kShape = 1u << 0;
inline constexpr uint32_t kPiece = 1u << 1;
inline constexpr uint32_t kBorder = 1u << 2;
inline constexpr uint32_t kBullet = 1u << 3;
inline constexpr uint32_t kShapeMask = kPiece | kBorder | kBullet;
inline constexpr uint32_t kPieceMask = kShape;
inline constexpr uint32_t kBorderMask = kShape;
inline constexpr uint32_t kBulletMask = kShape;
}  // namespace layer

}  // namespace playfield
