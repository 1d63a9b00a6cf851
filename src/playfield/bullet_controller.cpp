/*
 * Moves a bullet along its heading each frame and settles everything that follows from its first
 * contact. The contact handler plays the effects, returns the shape to its pool, shakes the
 * camera, adds the coin and finally retires the bullet. Retiring has two stages, hiding now and
 * destroying later, and the delay runs on the camera's object.
 */
#include "playfield/bullet_controller.h"

#include <cmath>

#include "effects/event_effects.h"
#include "level/game_manager.h"
#include "playfield/burst_effect.h"
#include "playfield/falling_shape.h"
#include "playfield/object_pooler.h"
#include "playfield/tags.h"

namespace playfield {

void BulletController::OnCreate() {
  cameraShake_ = GetScene().FindComponent<CameraShake>();
}

void BulletController::OnFrame() {
  const float t = GetEngine().Time().deltaTime;
  // Along the bullet's own axes.
  const float a = Object().Rotation() * 3.14159265358979f / 180.0f;
  // Turns the direction by the object's rotation. At 90 degrees the default (0, 1) becomes (-1,
  // 0), so the bullet flies left.
  const float c = std::cos(a), s = std::sin(a);
  const platform::Vec2 d{direction.x * c - direction.y * s, direction.x * s + direction.y * c};
  const platform::Vec3 p = Object().LocalPosition();
  Object().SetLocalPosition({p.x + d.x * speed * t, p.y + d.y * speed * t, p.z});
}

void BulletController::OnContactBegin(platform::GameObject& other) {
  const std::string& tag = other.Tag();
  const platform::GameObject* burst = nullptr;
  if (tag == kEnemyTag) burst = particleEffectTemplate;
  if (tag == kTriangleTag) burst = particleEffectTemplateTriangle;
  if (tag == kSquareTag) burst = particleEffectTemplateSquare;
  if (tag == kCircleTag) burst = particleEffectTemplateCircle;
  // A tag that matches none of the four leaves the template null, and Spawn then creates nothing.
  BurstEffect::Spawn(burst, other.WorldPosition());
  // The kill is heard and its coin seen where the shape was.
  if (audioSource && !killSound.empty()) audioSource->PlayOneShot(killSound);
  if (effects::EventEffects* fx = effects::EventEffects::Instance.Get()) {
    // Position and colour are read before the shape goes back to its pool below, while they still
    // describe the shape that was hit.
    const platform::Vec2 at = fx->WorldToCanvas(other.WorldPosition());
    const auto* shape = other.GetComponent<FallingShape>();
    const platform::Color color = shape ? shape->color : platform::Color{1, 1, 1, 1};
    fx->Sparks(at, color, 12, 750);
    fx->Ring(at, color, 60, 260, 0.3f);
    fx->RisingText({at.x, at.y + 60}, "+1", {1.0f, 0.84f, 0.3f, 1}, 70);
  }

  if (ObjectPooler* pooler = ObjectPooler::Instance.Get()) pooler->ReturnToPool(&other);
  if (CameraShake* shake = cameraShake_.Get()) shake->Shake(0.2f, 0.1f);
  if (level::GameManager* gm = level::GameManager::Instance.Get()) gm->IncrementCoins(1);
  DestroyBullet();
}

void BulletController::DestroyBullet() {
  // Hidden at once, so one bullet hits one shape.
  Object().SetActive(false);
  // A hidden object runs no sequence of its own: the wait belongs to the camera, which stays.
  if (CameraShake* shake = cameraShake_.Get()) {
    GetScene().StartSequence(DestroyBulletSequence(), shake->Object());
  } else {
    // With no camera shake to carry the wait, the bullet is destroyed without delay.
    GetScene().Destroy(Object());
  }
}

platform::Sequence BulletController::DestroyBulletSequence() {
  // The bullet may be destroyed by something else during the wait, so only this weak handle is
  // used afterwards.
  platform::Weak<platform::GameObject> self(&Object());
  co_await platform::WaitSeconds(kHideSeconds);
  if (platform::GameObject* o = self.Get()) o->GetScene().Destroy(*o);
}

void BulletController::Describe(platform::FieldWriter& out) const {
  out.Field("speed", speed);
  out.Field("direction", direction);
}

}  // namespace playfield
