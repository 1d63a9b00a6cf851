/*
 * Decides what a falling shape's touch does to the player's piece. The contact handler tests the
 * outcomes in a fixed order, and the first that fits returns: a matching shape is collected, an
 * active shield breaks and collects it, a paused level lets it glance off, and otherwise the level
 * is lost. Collected shapes are counted at once, while a sequence spread over several frames pulls
 * them into the piece and then gives them up. Falling shapes are reused, so that sequence checks
 * after each wait that it still holds the same one.
 */
#include "player/player.h"

#include <algorithm>

#include "effects/event_effects.h"
#include "level/game_manager.h"
#include "platform/haptics.h"
#include "player/player_controller.h"
#include "playfield/burst_effect.h"
#include "playfield/camera_shake.h"
#include "playfield/falling_shape.h"
#include "playfield/tags.h"
#include "progress/keys.h"

namespace player {

namespace {
// Switches every contact shape on the object itself, not on its children, and leaves the object
// active and visible.
void SetContacts(platform::GameObject& o, bool enabled) {
  for (const auto& c : o.Components()) {
    if (auto* s = dynamic_cast<platform::ContactShape*>(c.get())) s->enabled = enabled;
  }
}

// A pulse on the device, unless the player switched vibration off.
void Buzz(platform::Engine& engine, platform::Haptics::Pulse pulse) {
  namespace keys = progress::keys;
  // Both the service and the setting are needed: without a haptics service nothing plays, and any
  // stored value other than 1 counts as off.
  auto* haptics = engine.Service<platform::Haptics>();
  if (haptics && engine.Store().GetInt(keys::kVibration, keys::kVibrationDefault) == 1) {
    haptics->Play(pulse);
  }
}
}  // namespace

void Player::OnCreate() {
  playerController = Object().GetComponent<PlayerController>();
  sprite_ = Object().GetComponent<platform::SpriteRenderer>();
}

void Player::SetCurrentShape(PlayerShape newShape) {
  currentShape = newShape;
  UpdatePlayerSprite();
}

// Shows entry 0 of the current shape's list, so a change of shape falls back to the look without
// power. An empty list leaves the old sprite in place.
void Player::UpdatePlayerSprite() {
  const std::vector<std::string>& sprites = currentShape == PlayerShape::Circle   ? circleSprites
                                            : currentShape == PlayerShape::Square ? squareSprites
                                                                                  : triangleSprites;
  if (!sprites.empty()) ShowSprite(sprites[0]);
}

void Player::ShowSprite(const std::string& name) {
  // Looked up again when still null, so a sprite can be set before OnCreate has run.
  if (!sprite_) sprite_ = Object().GetComponent<platform::SpriteRenderer>();
  if (sprite_) sprite_->sprite = name;
}

void Player::PlaySound(const std::string& clip) {
  if (audioSource && !clip.empty()) audioSource->PlayOneShot(clip);
}

void Player::OnContactBegin(platform::GameObject& other) {
  auto* shape = other.GetComponent<playfield::FallingShape>();
  if (!shape) return;  // a bullet, the border

  effects::EventEffects* fx = effects::EventEffects::Instance.Get();
  // The match goes by the object's tag against the current shape's name, so the tags and those
  // names must stay spelled alike.
  if (PlayerShapeName(currentShape) == other.Tag()) {
    // The shape stays visible while it is pulled in, so its contacts go off first; otherwise it
    // could touch the piece again and count twice.
    SetContacts(other, false);
    PlaySound(coinSound);
    if (fx) {
      const platform::Vec2 at = fx->WorldToCanvas(Object().WorldPosition());
      fx->RisingText({at.x, at.y + 110}, "+1", {1.0f, 0.84f, 0.3f, 1}, 76);
      fx->Sparks(at, shape->color, 8, 520);
    }
    Buzz(GetEngine(), platform::Haptics::Pulse::Coin);
    CollectShape(*shape);
    return;
  }

  // Reached only by shapes that do not match, so a matching one never costs a shield hit.
  if (playerController && playerController->isSquarePowerOn) {
    other.SetActive(false);
    playfield::BurstEffect::Spawn(BurstFor(other.Tag()), other.WorldPosition());
    if (fx) {
      const platform::Vec2 at = fx->WorldToCanvas(Object().WorldPosition());
      const platform::Color green = shapeColors[1];
      fx->Ring(at, green, 140, 340, 0.35f);
      fx->Glow(at, green.WithAlpha(0.7f), 200, 0.25f);
      fx->Sparks(at, shape->color, 10, 650);
      fx->RisingText({at.x, at.y + 110}, "+1", {1.0f, 0.84f, 0.3f, 1}, 76);
    }
    CollectShape(*shape);
    PlaySound(shieldSound);
    Buzz(GetEngine(), platform::Haptics::Pulse::Hit);
    if (cameraShake) cameraShake->Shake(0.2f, 0.1f);
    // One hit is spent per broken shape, and the label, if there is one, is rewritten from the new
    // count: 3 left becomes "2".
    playerController->squareShieldHitsRemaining -= 1;
    if (playerController->squareShieldHits) {
      playerController->squareShieldHits->text =
          std::to_string(playerController->squareShieldHitsRemaining);
    }
    return;
  }

  // The countdown after a paid continue: the piece takes no input until "GO!", so a shape left on
  // the field (the offer clears all but circles) must not end the level the player paid to go
  // on with. It glances off the piece instead.
  level::GameManager* gm = level::GameManager::Instance.Get();
  if (gm && gm->isPaused && !gm->isGameOver && !gm->isWinning) {
    other.SetActive(false);
    playfield::BurstEffect::Spawn(BurstFor(other.Tag()), other.WorldPosition());
    // Collected directly rather than through CollectShape, so a glancing shape brings neither a
    // coin nor progress.
    shape->Collect();
    PlaySound(shieldSound);
    return;
  }

  other.SetActive(false);
  PlaySound(hitSound);
  HitAnswer(*shape);
  Buzz(GetEngine(), platform::Haptics::Pulse::Hit);
  if (cameraShake) cameraShake->Shake(0.5f, 0.3f);
  // This burst takes the piece's own shape, not the tag of what hit it, but appears where the
  // other shape was.
  const platform::GameObject* own =
      currentShape == PlayerShape::Triangle ? particleEffectTemplateTriangle
      : currentShape == PlayerShape::Square ? particleEffectTemplateSquare
                                            : particleEffectTemplateCircle;
  playfield::BurstEffect::Spawn(own, other.WorldPosition());
  GameOver(*shape);
}

void Player::HitAnswer(const playfield::FallingShape& shape) {
  effects::EventEffects* fx = effects::EventEffects::Instance.Get();
  if (!fx) return;
  const platform::Vec2 at = fx->WorldToCanvas(Object().WorldPosition());
  // The enum value is the index, so PlayerShape must stay within 0 to 2 to fit the three colours.
  const platform::Color own = shapeColors[static_cast<int>(currentShape)];
  fx->Glow(at, {1, 1, 1, 0.95f}, 300, 0.3f);
  fx->Ring(at, {1, 1, 1, 1}, 120, 620, 0.45f);
  fx->Ring(at, shape.color, 80, 420, 0.55f);
  fx->Sparks(at, shape.color, 16, 1100);
  fx->Sparks(at, own, 12, 800);
  fx->Flash(shape.color.WithAlpha(1), 0.35f);
}

// An unknown tag gives null, and so does a template that was never set; callers pass the result
// straight to Spawn.
const platform::GameObject* Player::BurstFor(const std::string& tag) const {
  if (tag == playfield::kEnemyTag) return particleEffectTemplate;
  if (tag == playfield::kTriangleTag) return particleEffectTemplateTriangle;
  if (tag == playfield::kSquareTag) return particleEffectTemplateSquare;
  if (tag == playfield::kCircleTag) return particleEffectTemplateCircle;
  return nullptr;
}

// The count and the coin are added right away, not when the pull-in ends, so they stand even if
// the sequence stops early.
void Player::CollectShape(playfield::FallingShape& shape) {
  GetScene().StartSequence(TransformShape(platform::Weak<playfield::FallingShape>(&shape)),
                           Object());
  if (level::GameManager* gm = level::GameManager::Instance.Get()) {
    gm->IncrementShapeCount();
    gm->IncrementCoins(1);
  }
}

void Player::GameOver(playfield::FallingShape& shape) {
  shape.Collect();
  if (level::GameManager* gm = level::GameManager::Instance.Get()) gm->GameOver();
}

platform::Sequence Player::TransformShape(platform::Weak<playfield::FallingShape> shape) {
  playfield::FallingShape* s = shape.Get();
  if (!s) co_return;
  // Once the pool hands the shape out again it is no longer ours to move or to put back.
  const unsigned handOut = s->HandOuts();
  platform::GameObject* o = &s->Object();
  const float duration = kPullInSeconds;
  float elapsed = 0;
  const platform::Vec3 start = o->WorldPosition();
  // Start and target are read once: the shape heads for where the piece was at the touch and does
  // not follow it afterwards.
  const platform::Vec3 target = Object().WorldPosition();
  const platform::Vec3 startScale = o->LocalScale();
  while (elapsed < duration) {
    elapsed += GetEngine().Time().deltaTime;
    // The clamp keeps a long frame from overshooting. With 0.3 seconds in all, a 0.15 second frame
    // gives t = 0.5, halfway there at half size; a 0.5 second frame gives 1 rather than 1.67,
    // which would turn the scale negative.
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    o->SetWorldPosition(start + (target - start) * t);
    o->SetLocalScale(startScale + (platform::Vec3{0, 0, 0} - startScale) * t);
    co_await platform::NextFrame{};
    // The shape may be gone or reused after the wait, so it is fetched and checked again before
    // the raw pointer o is touched.
    s = shape.Get();
    if (!s || s->HandOuts() != handOut) co_return;
  }
  // The pull-in ends at scale zero, and a matched shape had its contacts switched off. Both are
  // undone here, or its next use would be invisible and untouchable. The scale returns to 1, not
  // to startScale.
  s->Collect();
  o->SetLocalScale({1, 1, 1});
  SetContacts(*o, true);
}

void Player::Describe(platform::FieldWriter& out) const {
  out.Field("currentShape", PlayerShapeName(currentShape));
}

}  // namespace player
