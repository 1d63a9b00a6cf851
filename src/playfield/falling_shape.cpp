/*
 * Drives a shape downwards at a constant speed and hands it back to the pooler on touching the
 * border.
 */
#include "playfield/falling_shape.h"

#include "playfield/object_pooler.h"
#include "playfield/tags.h"

namespace playfield {

void FallingShape::OnCreate() {
  // Whatever the template holds, and whatever speed the spawner gives at release.
  fallSpeed = kFallSpeed;
  body_ = Object().GetComponent<platform::Body>();
}

void FallingShape::OnPhysicsStep() {
  // Set again on every physics step, so a speed given by the spawner or a collision does not last.
  if (body_) body_->velocity = {0, -fallSpeed};
}

void FallingShape::OnContactBegin(platform::GameObject& other) {
  if (other.Tag() == kBorderTag) Collect();
}

// Without a pooler the shape simply stays in play.
void FallingShape::Collect() {
  if (ObjectPooler* pooler = ObjectPooler::Instance.Get()) pooler->ReturnToPool(&Object());
}

void FallingShape::Describe(platform::FieldWriter& out) const {
  out.Field("shapeType", static_cast<int>(shapeType));
  out.Field("fallSpeed", fallSpeed);
}

}  // namespace playfield
