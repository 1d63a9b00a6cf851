/*
 * Reads each frame's keys and touches and routes them to a lane move, a shape switch or the power
 * of the shape in play. The scene start loads the saved upgrade levels, derives the ammunition,
 * shield hits and imitation time from them and shows the triangle. From then on the three power
 * flags and their counters are the shared state: the power methods raise the flags, PowerStep and
 * EndShot lower them, and the sprite methods read both to pick a picture. A change to a flag or
 * counter must therefore come before the sprite update that shows it.
 */
#include "player/player_controller.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "effects/event_effects.h"
#include "level/game_manager.h"
#include "player/player.h"
#include "playfield/burst_effect.h"
#include "progress/keys.h"
#include "progress/powers.h"

namespace player {

namespace {
// The shortest decimal text that reads back as the same float (3 gives "3", 1.5 gives "1.5").
std::string ShortestText(float v) {
  // A float needs at most nine significant digits to survive the trip through text, so the loop
  // ends with an exact match for finite values. The longest such text, with sign, point and
  // exponent, fits well within 32 characters.
  char buf[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}
}  // namespace

void PlayerController::OnCreate() {
  player_ = Object().GetComponent<Player>();
  sprite_ = Object().GetComponent<platform::SpriteRenderer>();
}

void PlayerController::OnSceneStart() {
  // A swipe must cover more than 5 % of the screen's height. The division is done on integers, so
  // the result is a whole number of pixels: 1920 gives 96, and 1334 gives 66 rather than 66.7.
  dragDistance = static_cast<float>((GetEngine().ScreenHeight() * 5) / 100);
  // The levels and counters must be loaded before the sprite is chosen below, because the sprite
  // shows whether a shot is ready.
  SetUpPowers();
  isTrianglePowerOn = false;
  isSquarePowerOn = false;
  isCirclePowerOn = false;
  UpdateTriangleSprite();
}

// A missing entry reads as level 0, which leaves the power locked. Containers are only switched on
// here, so a locked power's container keeps the state the scene gave it. Each label and container
// may be absent.
void PlayerController::SetUpPowers() {
  const platform::SettingsStore& store = GetEngine().Store();
  triangleShootingPowerLevel = store.GetInt(progress::keys::kTriangleShootingPowerUpgradeLevel, 0);
  if (triangleShootingPowerLevel >= 1 && triangleShootsContainer) {
    triangleShootsContainer->SetActive(true);
  }
  squareShieldPowerUpgradeLevel = store.GetInt(progress::keys::kSquareShieldPowerUpgradeLevel, 0);
  if (squareShieldPowerUpgradeLevel >= 1 && squareHitsContainer)
    squareHitsContainer->SetActive(true);
  circleImitationPowerUpgradeLevel =
      store.GetInt(progress::keys::kCircleImitationPowerUpgradeLevel, 0);
  if (circleImitationPowerUpgradeLevel >= 1 && circleImitationContainer) {
    circleImitationContainer->SetActive(true);
  }
  // The counters are refilled from the levels, so whatever was left of them before this call is
  // dropped.
  circlePowerTimer = progress::ImitationSeconds(circleImitationPowerUpgradeLevel);
  totalBullets = progress::TriangleShots(triangleShootingPowerLevel);
  squareShieldHitsRemaining = progress::ShieldHits(squareShieldPowerUpgradeLevel);
  if (triangleShoots) triangleShoots->text = std::to_string(totalBullets);
  if (squareShieldHits) squareShieldHits->text = std::to_string(squareShieldHitsRemaining);
  if (circleImitationTime) circleImitationTime->text = ShortestText(circlePowerTimer);
}

void PlayerController::OnFrame() {
  // Runs ahead of the pause and game-end test, so an expired power is cleared even on frames that
  // take no input.
  PowerStep();
  const level::GameManager* gm = level::GameManager::Instance.Get();
  if (gm && (gm->isPaused || gm->isGameOver || gm->isWinning)) return;
  HandleKeyboard();
  HandleTouches();
}

void PlayerController::PowerStep() {
  if (isCirclePowerOn) {
    // The countdown depends only on the flag, not on the shape, so the imitation keeps running out
    // after a switch to another shape.
    circlePowerTimer -= GetEngine().Time().deltaTime;
    if (circleImitationTime) {
      // Truncation shows whole seconds left: 4.7 reads "4", and the last second reads "0" while
      // the power still runs. A last step slightly below zero, such as -0.01, also reads "0",
      // never a negative number.
      circleImitationTime->text = std::to_string(static_cast<int>(std::trunc(circlePowerTimer)));
    }
    if (circlePowerTimer <= 0) {
      isCirclePowerOn = false;
      circlePowerTimer = 0;
      // The time may run out while another shape is shown; drawing the circle then would put the
      // wrong picture on the piece.
      if (player_ && player_->currentShape == PlayerShape::Circle) UpdateCircleSprite();
    }
  }
  // No method of this class lowers the hit count; this step reacts once it finds the count used
  // up. SwitchShape drops the flag on leaving the square, so the shape is not tested here as it is
  // for the circle.
  if (squareShieldPowerUpgradeLevel >= 1 && squareShieldHitsRemaining <= 0 && isSquarePowerOn) {
    isSquarePowerOn = false;
    UpdateSquareSprite();
  }
}

void PlayerController::HandleKeyboard() {
  const platform::FrameInput& in = GetEngine().Input();
  // Signed on purpose: with no lanes, lanes - 1 is -1 and the test for a move right fails, where
  // an unsigned size would wrap to a huge number.
  const int lanes = static_cast<int>(positions.size());
  // The first test that passes acts; a key whose condition fails lets the next rows be tried.
  if (in.KeyDown(platform::Key::Right) && positionIndex < lanes - 1) {
    MoveLane(+1, true);
  } else if (in.KeyDown(platform::Key::Left) && positionIndex > 0) {
    MoveLane(-1, true);
  } else if (in.KeyDown(platform::Key::Up)) {
    UseCurrentPower();
  } else if (in.KeyDown(platform::Key::A)) {
    SwitchShape(false);
  } else if (in.KeyDown(platform::Key::D)) {
    SwitchShape(true);
  }
}

void PlayerController::HandleTouches() {
  const platform::FrameInput& in = GetEngine().Input();
  // Only a single finger counts; frames with no touch or with several are ignored.
  if (in.touchCount != 1) return;
  const platform::Touch& touch = in.touches[0];
  const platform::Vec3 pos{touch.position.x, touch.position.y, 0};
  switch (touch.phase) {
    case platform::TouchPhase::Began:
      fp = pos;
      break;
    case platform::TouchPhase::Moved:
      lp = pos;
      break;
    case platform::TouchPhase::Ended: {
      lp = pos;
      const float dx = std::fabs(lp.x - fp.x), dy = std::fabs(lp.y - fp.y);
      // A long enough drag is a swipe, anything shorter a tap. With a threshold of 96, a drag from
      // (200, 500) to (350, 520) has dx 150 and dy 20, so it switches to the next shape. When dx
      // equals dy the swipe counts as vertical, and a vertical one acts only if it ends at a
      // larger y than it began.
      if (dx > dragDistance || dy > dragDistance) {
        if (dx > dy) {
          SwitchShape(lp.x > fp.x);
        } else if (lp.y > fp.y) {
          UseCurrentPower();
        }
      } else {
        const float half = static_cast<float>(GetEngine().ScreenWidth()) * 0.5f;
        const int lanes = static_cast<int>(positions.size());
        // A tap moves one lane towards its half of the screen. One exactly on the middle, or
        // towards an edge the piece already stands at, does nothing.
        if (lp.x < half && positionIndex > 0) {
          MoveLane(-1, false);
        } else if (lp.x > half && positionIndex < lanes - 1) {
          MoveLane(+1, false);
        }
      }
      break;
    }
    default:
      break;
  }
}

// Callers must check the range first, since the index is used unclamped. With the default stops,
// +1 from index 1 takes the piece from x = -0.7 to x = 0.7.
void PlayerController::MoveLane(int delta, bool withSound) {
  positionIndex += delta;
  if (withSound && player_) player_->PlaySound(player_->moveSound);
  MoveToPosition(positions[static_cast<size_t>(positionIndex)]);
}

// The stops are in play field coordinates, hence the local position: the piece follows the field
// when that is scaled or moved.
void PlayerController::MoveToPosition(platform::Vec2 position) {
  Object().SetLocalPosition({position.x, position.y, 0});
}

void PlayerController::UseCurrentPower() {
  if (!player_) return;
  switch (player_->currentShape) {
    case PlayerShape::Triangle:
      ShootTriangle();
      break;
    case PlayerShape::Square:
      ShieldSquare();
      break;
    case PlayerShape::Circle:
      ImitationCircle();
      break;
  }
}

// Steps through the shapes in a ring, skipping locked ones. With only the square locked, next from
// the triangle goes 0, 1 (locked), 2 and lands on the circle; previous from the triangle wraps
// from 0 straight to 2.
void PlayerController::SwitchShape(bool nextShape) {
  if (!player_) return;
  const int n = kPlayerShapeCount;
  int s = static_cast<int>(player_->currentShape);
  // The triangle is always unlocked, so each search ends, at the latest on the triangle.
  do {
    s = nextShape ? (s + 1) % n : (s - 1 < 0 ? n - 1 : s - 1);
  } while (!IsShapeUnlocked(static_cast<PlayerShape>(s)));
  const auto shape = static_cast<PlayerShape>(s);
  // With nothing else unlocked the search returns to the triangle, and no switch sound is played
  // for that.
  if (shape != player_->currentShape) player_->PlaySound(player_->switchSound);
  player_->SetCurrentShape(shape);
  if (shape == PlayerShape::Square) {
    UpdateSquareSprite();
  } else {
    isSquarePowerOn = false;  // leaving the square lowers the shield
    if (shape == PlayerShape::Circle) {
      UpdateCircleSprite();
    } else {
      UpdateTriangleSprite();
    }
  }
}

bool PlayerController::IsShapeUnlocked(PlayerShape shape) const {
  const platform::SettingsStore& store = GetEngine().Store();
  switch (shape) {
    case PlayerShape::Triangle:
      return true;
    case PlayerShape::Square:
      return store.GetInt(progress::keys::kUnlockSquareShapeUnlocked, 0) == 1;
    case PlayerShape::Circle:
      return store.GetInt(progress::keys::kUnlockCircleShapeUnlocked, 0) == 1;
  }
  return false;
}

// An index past the end of the list leaves the present sprite in place, so a shape may have fewer
// than three pictures.
void PlayerController::ShowSprite(const std::vector<std::string>& sprites, int index) {
  if (index < static_cast<int>(sprites.size()) && player_) {
    player_->ShowSprite(sprites[static_cast<size_t>(index)]);
  }
}

// The three sprite methods share one scheme: 2 while the power is active, 1 when it is ready to
// use, 0 when it is locked or used up. They do not test the current shape, so callers must.
void PlayerController::UpdateTriangleSprite() {
  if (!player_) return;
  const int index = isTrianglePowerOn                                        ? 2
                    : (triangleShootingPowerLevel >= 1 && totalBullets >= 1) ? 1
                                                                             : 0;
  ShowSprite(player_->triangleSprites, index);
}

void PlayerController::UpdateSquareSprite() {
  if (!player_) return;
  const int index = isSquarePowerOn                                                          ? 2
                    : (squareShieldPowerUpgradeLevel >= 1 && squareShieldHitsRemaining >= 1) ? 1
                                                                                             : 0;
  ShowSprite(player_->squareSprites, index);
}

void PlayerController::UpdateCircleSprite() {
  if (!player_) return;
  const int index = isCirclePowerOn                                                   ? 2
                    : (circleImitationPowerUpgradeLevel >= 1 && circlePowerTimer > 0) ? 1
                                                                                      : 0;
  ShowSprite(player_->circleSprites, index);
}

// ---- Powers -----------------------------------------------------------------------------------

void PlayerController::ShootTriangle() {
  if (triangleShootingPowerLevel >= 1 && !isTrianglePowerOn && totalBullets >= 1) {
    GetScene().StartSequence(ActivatePower(), Object());
  }
}

platform::Sequence PlayerController::ActivatePower() {
  // However the shot ends (also cut short when the piece is hidden at a failure), it is over:
  // otherwise the flag would stay up and the triangle could never fire again after a continue.
  struct ShotEnd {
    // Held weakly because the sequence may be torn down after the controller itself is gone.
    platform::Weak<PlayerController> self;
    ~ShotEnd() {
      if (PlayerController* pc = self.Get()) pc->EndShot();
    }
  };
  if (player_) player_->PlaySound(player_->shootSound);
  totalBullets -= 1;
  if (triangleShoots) triangleShoots->text = std::to_string(totalBullets);
  if (triangleBullet) {
    GetScene()
        .Clone(*triangleBullet, Object().WorldPosition(), true)
        .SetName(triangleBullet->Name() + playfield::BurstEffect::kCloneSuffix);
  }
  isTrianglePowerOn = true;
  UpdateTriangleSprite();
  // Lives in the sequence's own frame, so its destructor runs when the wait finishes and also when
  // the sequence is dropped halfway. It must be created before the wait to cover it.
  ShotEnd end{platform::Weak<PlayerController>(this)};
  co_await platform::WaitSeconds(kShotSeconds);
}

void PlayerController::EndShot() {
  // Does nothing if the flag was already cleared, for example by a new scene start.
  if (!isTrianglePowerOn) return;
  isTrianglePowerOn = false;
  // The player may have switched shape during the wait. If the triangle is still shown, it returns
  // to the ready picture, or to the plain one after the last bullet.
  if (player_ && player_->currentShape == PlayerShape::Triangle) UpdateTriangleSprite();
}

// Works as a toggle: using the power again lowers a raised shield, and neither press costs a hit.
void PlayerController::ShieldSquare() {
  if (squareShieldPowerUpgradeLevel < 1) return;
  if (squareShieldHitsRemaining >= 1) {
    ActivateSquarePower();
  } else {
    isSquarePowerOn = false;
    UpdateSquareSprite();
  }
}

void PlayerController::ActivateSquarePower() {
  isSquarePowerOn = !isSquarePowerOn;
  UpdateSquareSprite();
}

// Starts only with time left on the clock. Once running, it cannot be stopped by hand, and
// PowerStep ends it at zero.
void PlayerController::ImitationCircle() {
  if (circleImitationPowerUpgradeLevel >= 1 && !isCirclePowerOn && circlePowerTimer > 0) {
    ActivateCirclePower();
  }
}

void PlayerController::ActivateCirclePower() {
  isCirclePowerOn = true;
  if (player_) player_->PlaySound(player_->imitationSound);
  UpdateCircleSprite();
  // The imitation's start: a wave of the circle's blue sweeps out from the piece over the field.
  if (effects::EventEffects* fx = effects::EventEffects::Instance.Get()) {
    const platform::Vec2 at = fx->WorldToCanvas(Object().WorldPosition());
    // Index 2 is the circle's value in PlayerShape; without a player a fixed blue stands in.
    const platform::Color blue =
        player_ ? player_->shapeColors[2] : platform::Color{0.3f, 0.6f, 1, 1};
    fx->Ring(at, blue, 120, 2600, 0.9f);
    fx->Ring(at, {1, 1, 1, 0.8f}, 80, 1400, 0.6f);
    fx->Sparks(at, blue, 16, 900);
    fx->Flash(blue, 0.2f);
  }
}

void PlayerController::Describe(platform::FieldWriter& out) const {
  out.Field("positionIndex", positionIndex);
  out.Field("dragDistance", dragDistance);
  out.Field("triangleShootingPowerLevel", triangleShootingPowerLevel);
  out.Field("squareShieldPowerUpgradeLevel", squareShieldPowerUpgradeLevel);
  out.Field("circleImitationPowerUpgradeLevel", circleImitationPowerUpgradeLevel);
  out.Field("totalBullets", totalBullets);
  out.Field("squareShieldHitsRemaining", squareShieldHitsRemaining);
  out.Field("circlePowerTimer", circlePowerTimer);
  out.Field("isTrianglePowerOn", isTrianglePowerOn);
  out.Field("isSquarePowerOn", isSquarePowerOn);
  out.Field("isCirclePowerOn", isCirclePowerOn);
}

}  // namespace player
