/*
 * Writes the position only when x differs, so an aligned object is left alone.
 */
#include "effects/follow_x.h"

namespace effects {

void FollowX::OnFrame() {
  if (!target) return;
  const platform::Vec3 at = Object().WorldPosition();
  const float x = target->WorldPosition().x;
  if (at.x != x) Object().SetWorldPosition({x, at.y, at.z});
}

}  // namespace effects
