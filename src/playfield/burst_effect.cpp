#include "playfield/burst_effect.h"

namespace playfield {

void BurstEffect::OnFrame() {
  elapsed_ += GetEngine().Time().deltaTime;
  if (elapsed_ >= lifetime) GetScene().Destroy(Object());
}

platform::GameObject* BurstEffect::Spawn(const platform::GameObject* burstTemplate,
                                         platform::Vec3 worldPosition) {
  if (!burstTemplate) return nullptr;
  platform::GameObject& burst =
      burstTemplate->GetScene().Clone(*burstTemplate, worldPosition, /*active=*/true);
  // The template keeps its name to itself, so that lookups by name stay unique.
  burst.SetName(burstTemplate->Name() + kCloneSuffix);
  return &burst;
}

void BurstEffect::Describe(platform::FieldWriter& out) const {
  out.Field("lifetime", lifetime);
  out.Field("elapsed", elapsed_);
}

}  // namespace playfield
