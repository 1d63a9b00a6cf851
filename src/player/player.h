#pragma once
// The player's piece: its current shape, and what happens when a falling shape touches it.
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "player/player_shape.h"

namespace playfield {
class CameraShake;
class FallingShape;
}  // namespace playfield

namespace player {

class PlayerController;

class Player : public platform::ComponentOf<Player> {
 public:
  static constexpr const char* kTypeName = "Player";
  static constexpr float kPullInSeconds = 0.3f;

  PlayerShape currentShape = PlayerShape::Triangle;
  platform::GameObject* particleEffectTemplate = nullptr;
  platform::GameObject* particleEffectTemplateTriangle = nullptr;
  platform::GameObject* particleEffectTemplateSquare = nullptr;
  platform::GameObject* particleEffectTemplateCircle = nullptr;
  PlayerController* playerController = nullptr;
  // Index 0: the shape's power unavailable; 1: ready; 2: active.
  std::vector<std::string> triangleSprites, squareSprites, circleSprites;
  platform::AudioSource* audioSource = nullptr;
  std::string coinSound, shieldSound, switchSound, moveSound, shootSound, imitationSound;
  std::string hitSound;  // a wrong shape reaches the piece, whatever follows
  // The piece's colour for each shape, for its flash and rings.
  platform::Color shapeColors[3] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  playfield::CameraShake* cameraShake = nullptr;

  void OnCreate() override;
  void OnContactBegin(platform::GameObject& other) override;
  void Describe(platform::FieldWriter& out) const override;

  PlayerShape GetCurrentShape() const { return currentShape; }
  void SetCurrentShape(PlayerShape newShape);
  void UpdatePlayerSprite();
  // Sets the piece's sprite display, when there is one.
  void ShowSprite(const std::string& name);
  // A one-shot on the piece's audio source.
  void PlaySound(const std::string& clip);

 private:
  void CollectShape(playfield::FallingShape& shape);
  const platform::GameObject* BurstFor(const std::string& tag) const;
  // The hit over everything: a flash on the piece, a ring and sparks, the screen's flash.
  void HitAnswer(const playfield::FallingShape& shape);
  void GameOver(playfield::FallingShape& shape);
  platform::Sequence TransformShape(platform::Weak<playfield::FallingShape> shape);

  platform::SpriteRenderer* sprite_ = nullptr;
};

}  // namespace player
