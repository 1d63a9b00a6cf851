#pragma once
// The names of every sprite recipe and sound clip, shared by the scenes and art/.
namespace art::sprite {
// The player's piece: index 0 power unavailable, 1 ready (glow), 2 active (brighter).
inline constexpr const char* kTriangle[3] = {"triangle_0", "triangle_1", "triangle_2"};
inline constexpr const char* kSquare[3] = {"square_0", "square_1", "square_2"};
inline constexpr const char* kCircle[3] = {"circle_0", "circle_1", "circle_2"};
// Falling shapes.
inline constexpr const char* kFallingEnemy = "falling_enemy";
inline constexpr const char* kFallingTriangle = "falling_triangle";
inline constexpr const char* kFallingSquare = "falling_square";
inline constexpr const char* kFallingCircle = "falling_circle";
inline constexpr const char* kBullet = "bullet";
// Bursts: a spray of fragments that fades over the painter's time (its Animator's elapsed time).
inline constexpr const char* kBurstEnemy = "burst_enemy";
inline constexpr const char* kBurstTriangle = "burst_triangle";
inline constexpr const char* kBurstSquare = "burst_square";
inline constexpr const char* kBurstCircle = "burst_circle";
inline constexpr float kBurstSeconds = 0.5f;
// Play field.
inline constexpr const char* kLane = "lane";               // one lane strip, world sprite
inline constexpr const char* kFieldFrame = "field_frame";  // UI image; tinted red by the level
// UI.
inline constexpr const char* kPanel = "panel";
inline constexpr const char* kButton = "button";  // rounded, tinted by the image colour
inline constexpr const char* kButtonRound = "button_round";
inline constexpr const char* kIconPause = "icon_pause";
inline constexpr const char* kIconPlay = "icon_play";
inline constexpr const char* kIconCoin = "icon_coin";
inline constexpr const char* kIconLock = "icon_lock";
inline constexpr const char* kIconBack = "icon_back";
inline constexpr const char* kIconMarket = "icon_market";
inline constexpr const char* kIconOptions = "icon_options";
inline constexpr const char* kIconQuit = "icon_quit";
inline constexpr const char* kIconAd = "icon_ad";
inline constexpr const char* kIconRetry = "icon_retry";
inline constexpr const char* kIconLevels = "icon_levels";
inline constexpr const char* kIconHome = "icon_home";
inline constexpr const char* kProgressEmpty = "progress_empty";
inline constexpr const char* kProgressFull = "progress_full";  // the "already upgraded" sprite
inline constexpr const char* kPageMarker = "page_marker";
inline constexpr const char* kArrowLeft = "arrow_left";
inline constexpr const char* kArrowRight = "arrow_right";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kTrophy = "trophy";
inline constexpr const char* kStar = "star";
// Decorative: ten states picked by the Animator's integer "animation" (1..10).
inline constexpr const char* kBackgroundAnimation = "background_animation";
inline constexpr const char* kFaderBlue = "fader_blue";
inline constexpr const char* kFaderGreen = "fader_green";
inline constexpr const char* kFaderYellow = "fader_yellow";
inline constexpr const char* kRotator = "rotator";
// Tutorial pictures.
inline constexpr const char* kTutLanes = "tut_lanes";
inline constexpr const char* kTutCollect = "tut_collect";
inline constexpr const char* kTutDodge = "tut_dodge";
inline constexpr const char* kTutTap = "tut_tap";
inline constexpr const char* kTutShoot = "tut_shoot";
inline constexpr const char* kTutSwipeUp = "tut_swipe_up";
inline constexpr const char* kTutSwitch = "tut_switch";
inline constexpr const char* kTutShield = "tut_shield";
// Effects over the scene, drawn white for the effect's tint.
inline constexpr const char* kEffectRing = "fx_ring";
inline constexpr const char* kEffectGlow = "fx_glow";
inline constexpr const char* kEffectConfetti = "fx_confetti";
// The winning panel's star, animated by its Animator's time.
inline constexpr const char* kStarWin = "star_win";
// The field's depth: drifting lights over the lanes, the lane under the piece.
inline constexpr const char* kFieldLights = "field_lights";
inline constexpr const char* kLaneHighlight = "lane_highlight";
// A completed level's mark on the level pages.
inline constexpr const char* kIconDone = "icon_done";
// The window and web-app icon.
inline constexpr const char* kAppIcon = "app_icon";
}  // namespace art::sprite

namespace art::clip {
inline constexpr const char* kClick = "click";
inline constexpr const char* kCountdown = "countdown";
inline constexpr const char* kLevelCompleted = "level_completed";
inline constexpr const char* kLevelFailed = "level_failed";
inline constexpr const char* kCountCoins = "count_coins";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kShieldHit = "shield_hit";
inline constexpr const char* kSwitch = "switch";
inline constexpr const char* kMove = "move";
inline constexpr const char* kShot = "shot";
inline constexpr const char* kImitation = "imitation";
inline constexpr const char* kPurchase = "purchase";
inline constexpr const char* kMusic = "music";           // loops
inline constexpr const char* kPlayMusic = "music_play";  // loops: the levels' own track
inline constexpr const char* kHit = "hit";               // a wrong shape reaches the piece
inline constexpr const char* kKill = "kill";             // a shot destroys a shape
inline constexpr const char* kTick = "tick";             // each of the last ten seconds
}  // namespace art::clip

namespace art::palette {
// One palette: triangles yellow, squares green, circles blue, enemies red, a calm dark ground.
struct Rgb {
  unsigned char r, g, b;
};
inline constexpr Rgb kBackground{14, 18, 32};
inline constexpr Rgb kTriangle{255, 206, 64};
inline constexpr Rgb kSquare{84, 214, 120};
inline constexpr Rgb kCircle{72, 160, 255};
inline constexpr Rgb kEnemy{240, 70, 80};
inline constexpr Rgb kPanel{28, 34, 56};
inline constexpr Rgb kText{240, 244, 255};
inline constexpr Rgb kAccent{255, 170, 60};
}  // namespace art::palette
