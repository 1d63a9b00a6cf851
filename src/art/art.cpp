/*
 * Fills an engine's sprite and clip libraries, and separately offers the names of the game's
 * sprites and clips as two plain lists. The two jobs do not depend on each other: installing does
 * not read the lists, and asking for a list does not need an engine or an earlier install. The
 * lists are kept by hand, so adding art means both registering it and naming it here.
 */
#include "art/art.h"

#include "art/names.h"

namespace art {

// Works on the libraries the engine itself owns, reached by reference, so nothing is returned.
// MakeEngine calls this once for each engine it builds, before it registers the scenes.
void Install(platform::Engine& engine) {
  AddSprites(engine.Sprites());
  AddClips(engine.Clips());
}

// Gives the same vector on every call, by reference, so a caller can loop over it without copying
// it and must not expect a fresh list.
const std::vector<const char*>& SpriteNames() {
  namespace s = sprite;
  // Built on the first call and kept for the rest of the program; C++ makes that first
  // initialisation happen once even when threads race for it. The vector stores pointers, not
  // copies of the text, so the names must live as long as it does. Triangle, square and circle are
  // arrays and are listed element by element, three each, so a fourth variant would need its own
  // entry.
  static const std::vector<const char*> names = {s::kTriangle[0],
                                                 s::kTriangle[1],
                                                 s::kTriangle[2],
                                                 s::kSquare[0],
                                                 s::kSquare[1],
                                                 s::kSquare[2],
                                                 s::kCircle[0],
                                                 s::kCircle[1],
                                                 s::kCircle[2],
                                                 s::kFallingEnemy,
                                                 s::kFallingTriangle,
                                                 s::kFallingSquare,
                                                 s::kFallingCircle,
                                                 s::kBullet,
                                                 s::kBurstEnemy,
                                                 s::kBurstTriangle,
                                                 s::kBurstSquare,
                                                 s::kBurstCircle,
                                                 s::kLane,
                                                 s::kFieldFrame,
                                                 s::kPanel,
                                                 s::kButton,
                                                 s::kButtonRound,
                                                 s::kIconPause,
                                                 s::kIconPlay,
                                                 s::kIconCoin,
                                                 s::kIconLock,
                                                 s::kIconBack,
                                                 s::kIconMarket,
                                                 s::kIconOptions,
                                                 s::kIconQuit,
                                                 s::kIconAd,
                                                 s::kIconRetry,
                                                 s::kIconLevels,
                                                 s::kIconHome,
                                                 s::kProgressEmpty,
                                                 s::kProgressFull,
                                                 s::kPageMarker,
                                                 s::kArrowLeft,
                                                 s::kArrowRight,
                                                 s::kTitle,
                                                 s::kTrophy,
                                                 s::kStar,
                                                 s::kBackgroundAnimation,
                                                 s::kEffectRing,
                                                 s::kEffectGlow,
                                                 s::kEffectConfetti,
                                                 s::kStarWin,
                                                 s::kFieldLights,
                                                 s::kLaneHighlight,
                                                 s::kIconDone,
                                                 s::kFaderBlue,
                                                 s::kFaderGreen,
                                                 s::kFaderYellow,
                                                 s::kRotator,
                                                 s::kTutLanes,
                                                 s::kTutCollect,
                                                 s::kTutDodge,
                                                 s::kTutTap,
                                                 s::kTutShoot,
                                                 s::kTutSwipeUp,
                                                 s::kTutSwitch,
                                                 s::kTutShield,
                                                 s::kAppIcon};
  return names;
}

// Works like SpriteNames, with the same lifetime for the returned reference. Nothing in this
// function compares the list with what AddClips registers, so a forgotten name gives no error
// here.
const std::vector<const char*>& ClipNames() {
  namespace c = clip;
  // The entries are in no sorted order, so a lookup by name has to scan the list.
  static const std::vector<const char*> names = {
      c::kClick,     c::kCountdown, c::kLevelCompleted, c::kLevelFailed, c::kCountCoins,
      c::kCoin,      c::kShieldHit, c::kSwitch,         c::kMove,        c::kShot,
      c::kImitation, c::kPurchase,  c::kMusic,          c::kPlayMusic,   c::kHit,
      c::kKill,      c::kTick};
  return names;
}

}  // namespace art
