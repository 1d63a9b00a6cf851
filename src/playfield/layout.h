#pragma once
// The layout of the play field in the "Levels" scene: lanes, rows, sizes and pools, shared by
// the scene and its tests.
#include "platform/math.h"

namespace playfield::layout {

inline constexpr const char* kPlayFieldName = "PlayableObjects";

inline constexpr int kLanes = 4;
inline constexpr float kLaneX[kLanes] = {-2.1f, -0.7f, 0.7f, 2.1f};
inline constexpr float kPieceY = -4.4f;  // the piece's row, inside the play field
// Spawn points: above the top edge (y = 5) also when the fitted field scales them by 0.82.
inline constexpr float kSpawnY = 7;
// The bottom border: below the piece's row and below the screen, so shapes leave the view first.
inline constexpr float kBorderY = -6.2f;
inline constexpr platform::Vec2 kBorderHalf{6, 0.5f};

// Probes for the screen fitter. A child at x projects to W/2 + x * H/10 and leaves the band
// beyond 0.63 W when x > 1.3 W/H; the outer lanes fill a 9:16 screen, where 1.3 * 9/16 = 0.73125.
// Just inside that, so a 9:16 screen keeps the full layout and any narrower one is fitted.
inline constexpr float kFitProbeX = 0.7312f;

inline constexpr float kLaneCentreY = 0;
inline constexpr float kLaneWidth = 1.3f;
inline constexpr float kLaneHeight = 10.4f;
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

// A shape is in play for about two seconds (from the spawn row to the border at 6 units per
// second, plus a 0.3 s pull-in). At the fastest spawn rate (one per 0.3 s) at most eight of one
// kind are in play at once; the pools hold more, so no shape in play is taken again.
inline constexpr int kEnemyPoolSize = 16;
inline constexpr int kKindPoolSize = 12;

// The power counters, in reference pixels from the bottom centre of the screen.
inline constexpr float kCounterY = 26;
inline constexpr float kCounterSpacing = 300;

}  // namespace playfield::layout
