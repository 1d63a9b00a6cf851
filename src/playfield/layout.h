#pragma once
// The layout of the play field in the "Levels" scene: lanes, rows, sizes and pools, shared by
// the scene and its tests.
#include <vector>

#include "platform/math.h"

namespace playfield::layout {

inline constexpr const char* kPlayFieldName = "PlayableObjects";

inline constexpr int kLanes = 4;
inline constexpr float kLaneX[kLanes] = {-2.1f, -0.7f, 0.7f, 2.1f};
inline constexpr float kPieceY = -4.4f;  // the piece's row, inside the play field
// The piece's stop in each lane, in play field coordinates.
inline std::vector<platform::Vec2> PieceStops() {
  std::vector<platform::Vec2> stops;
  for (float x : kLaneX) stops.push_back({x, kPieceY});
  return stops;
}
// Spawn points: above the top edge (y = 5) also when the fitted field scales them by 0.82; on
// screens where the camera shows more, SpawnY raises them above the view.
inline constexpr float kSpawnY = 7;
// The spawn row for a camera of the given half-height and a field at the given scale: a whole
// shape above the top of the view.
inline float SpawnY(float viewHalfHeight, float fieldScale) {
  const float above = (viewHalfHeight + 0.6f) / fieldScale;
  return above > kSpawnY ? above : kSpawnY;
}
// The bottom border: below the piece's row and below the screen, so shapes leave the view first.
inline constexpr float kBorderY = -6.2f;
inline constexpr platform::Vec2 kBorderHalf{6, 0.5f};
// The border's world centre for a camera of the given half-height at y = 0 and a field at the
// given scale: a shape (half a unit high, its contact circle 0.4) touches it only once its top
// is below the view's bottom edge, with a tenth of a shape to spare.
inline constexpr float kShapeHalfHeight = 0.5f;
inline float BorderWorldY(float viewHalfHeight, float fieldScale) {
  const float top = -viewHalfHeight - (kShapeHalfHeight + 0.4f + 0.1f) * fieldScale;
  return top - kBorderHalf.y * fieldScale;
}

// Lanes run from below the screen's bottom edge to above the spawn row, so that a shape is inside
// its lane (and the frame) from the moment it appears, on the full and on the fitted layout.
inline constexpr float kLaneBottomY = -5.2f;
inline constexpr float kLaneTopY = 10;
inline constexpr float kLaneCentreY = (kLaneBottomY + kLaneTopY) / 2;
// Lanes are as wide as their spacing, so the four of them make one band from -2.8 to 2.8.
inline constexpr float kLaneWidth = 1.4f;
inline constexpr float kLaneOuterEdge = kLaneX[kLanes - 1] + kLaneWidth / 2;

// Probes for the screen fitter. The camera shows 5 units above and below the centre, so a child at
// x projects to W/2 + x * H/10 and leaves the middle band (37 % on each side) once
// x > 0.26 * 5 * W/H. The lanes stop fitting once their outer edge passes the screen's edge,
// 5 * W/H < kLaneOuterEdge. Probes at 0.26 * kLaneOuterEdge leave the band on exactly those
// screens: a 9:16 screen keeps the full layout, anything narrower than 0.56 W/H is fitted.
inline constexpr float kFitProbeX = 0.26f * kLaneOuterEdge;

inline constexpr float kLaneHeight = kLaneTopY - kLaneBottomY;
// Where the lane sprite draws the piece's row glow, in its unit box ([-0.5, 0.5]).
inline constexpr float kPieceRowInLane = (kPieceY - kLaneCentreY) / kLaneHeight;

// The camera's half-height for a screen of aspect w/h (the camera shows kMinViewHalfHeight above
// and below its centre, more on screens too narrow for the play field at the given scale): the
// lanes' outer edges, kLaneOuterEdge * fieldScale, always stay on the screen.
inline constexpr float kMinViewHalfHeight = 5;
inline float ViewHalfHeight(float aspect, float fieldScale) {
  if (aspect <= 0) return kMinViewHalfHeight;
  const float needed = kLaneOuterEdge * fieldScale / aspect;
  return needed > kMinViewHalfHeight ? needed : kMinViewHalfHeight;
}
inline constexpr float kPieceScale = 0.8f;
inline constexpr platform::Vec2 kPieceHalf{0.5f, 0.5f};  // in the piece's scaled units
inline constexpr float kShapeRadius = 0.4f;
inline constexpr platform::Vec2 kBulletScale{0.25f, 0.5f};

// Sorting orders of the world sprites.
inline constexpr int kLaneOrder = -10;
inline constexpr int kShapeOrder = 5;
inline constexpr int kBulletOrder = 6;
inline constexpr int kPieceOrder = 10;
inline constexpr int kBurstOrder = 20;

// A shape is in play for about two and a half seconds: 12.3 units from the spawn row to the
// border at 6 units per second, or its fall to the piece plus a 0.3 s pull-in. At level 15's rate
// (one spawn per 0.5 s) about five shapes are in play at once, all circles while the imitation
// runs. A pool grows only when its queue runs empty, which a pool of one or more never does; the
// sizes leave every kind room for more than twice the shapes in play.
inline constexpr int kEnemyPoolSize = 16;
inline constexpr int kKindPoolSize = 12;

// The power counters, in reference pixels from the top centre of the screen: a row of pills just
// under the HUD's strip (190 high).
inline constexpr float kCounterY = -262;
inline constexpr float kCounterSpacing = 300;
inline constexpr platform::Vec2 kCounterSize{236, 88};
inline constexpr float kCounterTextSize = 56;

}  // namespace playfield::layout
