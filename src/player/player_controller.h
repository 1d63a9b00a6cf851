/*
 * Holds the lane, gesture and power state in public fields, so other code can read and change it
 * between frames. The counters mean something only after OnSceneStart has filled them from the
 * saved levels.
 */
#pragma once
// Turns the player's input into lane moves, shape switches and the shapes' powers, and keeps the
// piece's sprite in step with its shape and the state of its power.
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"
#include "player/player_shape.h"
#include "playfield/layout.h"

namespace player {

class Player;

class PlayerController : public platform::ComponentOf<PlayerController> {
 public:
  static constexpr const char* kTypeName = "PlayerController";
  // How long a shot keeps the triangle's power flag up, and so the shortest time between two
  // shots.
  static constexpr float kShotSeconds = 0.1f;

  // Lanes and input.
  std::vector<platform::Vec2> positions = playfield::layout::PieceStops();
  // Index into positions; must stay within it, because MoveLane uses it without a check.
  int positionIndex = 0;
  // Swipe threshold in pixels, set at scene start from the screen's height.
  float dragDistance = 0;
  // Where the current touch began and where it was last seen, in screen pixels.
  platform::Vec3 fp, lp;

  // Powers.
  int triangleShootingPowerLevel = 0, squareShieldPowerUpgradeLevel = 0,
      circleImitationPowerUpgradeLevel = 0;
  // Shots left; each shot takes one.
  int totalBullets = 0;
  int squareShieldHitsRemaining = 0;
  // Seconds of imitation left; falls only while isCirclePowerOn is set.
  float circlePowerTimer = 0;
  bool isTrianglePowerOn = false, isSquarePowerOn = false, isCirclePowerOn = false;

  // Set in the scene.
  platform::Label* triangleShoots = nullptr;
  platform::Label* squareShieldHits = nullptr;
  platform::Label* circleImitationTime = nullptr;
  platform::GameObject* triangleShootsContainer = nullptr;
  platform::GameObject* squareHitsContainer = nullptr;
  platform::GameObject* circleImitationContainer = nullptr;
  platform::GameObject* triangleBullet = nullptr;

  void OnCreate() override;
  void OnSceneStart() override;
  void OnFrame() override;
  void Describe(platform::FieldWriter& out) const override;

  void MoveToPosition(platform::Vec2 position);
  void SwitchShape(bool nextShape);
  bool IsShapeUnlocked(PlayerShape shape) const;
  void UpdateTriangleSprite();
  void UpdateSquareSprite();
  void UpdateCircleSprite();

  // Powers.
  void ShootTriangle();
  void ShieldSquare();
  void ActivateSquarePower();
  void ImitationCircle();
  void ActivateCirclePower();

 private:
  void SetUpPowers();
  void PowerStep();
  void HandleKeyboard();
  void HandleTouches();
  void UseCurrentPower();
  void MoveLane(int delta, bool withSound);
  void EndShot();
  void ShowSprite(const std::vector<std::string>& sprites, int index);
  platform::Sequence ActivatePower();

  Player* player_ = nullptr;
  platform::SpriteRenderer* sprite_ = nullptr;
};

}  // namespace player
