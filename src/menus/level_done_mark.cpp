#include "menus/level_done_mark.h"

#include "platform/ui.h"
#include "progress/keys.h"

namespace menus {

void LevelDoneMark::OnSceneStart() {
  namespace pk = progress::keys;
  const int maxLevel =
      GetEngine().Store().GetInt(pk::kMaxLevelReached, pk::kMaxLevelReachedDefault);
  if (auto* image = Object().GetComponent<platform::Image>()) image->enabled = level < maxLevel;
}

void LevelDoneMark::Describe(platform::FieldWriter& out) const {
  out.Field("level", level);
  const auto* image = Object().GetComponent<platform::Image>();
  out.Field("shown", image && image->enabled);
}

}  // namespace menus
