/*
 * Shows or hides the object's image once, at scene start, so progress stored later appears only
 * after another start.
 */
#include "menus/level_done_mark.h"

#include "platform/ui.h"
#include "progress/keys.h"

namespace menus {

bool LevelDoneMark::Done(platform::SettingsStore& store, int level) {
  namespace pk = progress::keys;
  // Strictly less: with 4 stored, levels 1 to 3 are done and 4 is still open.
  return level < store.GetInt(pk::kMaxLevelReached, pk::kMaxLevelReachedDefault);
}

void LevelDoneMark::OnSceneStart() {
  if (auto* image = Object().GetComponent<platform::Image>()) {
    image->enabled = Done(GetEngine().Store(), level);
  }
}

void LevelDoneMark::Describe(platform::FieldWriter& out) const {
  out.Field("level", level);
  const auto* image = Object().GetComponent<platform::Image>();
  out.Field("shown", image && image->enabled);
}

}  // namespace menus
