#pragma once
// The mark of a completed level on the level pages: shown when the menu starts if the stored
// highest open level lies beyond this one (a level is completed once the next one is open).
#include "platform/engine.h"

namespace menus {

class LevelDoneMark : public platform::ComponentOf<LevelDoneMark> {
 public:
  static constexpr const char* kTypeName = "LevelDoneMark";
  int level = 1;  // set in the scene
  // Whether the stored progress has `level` completed.
  static bool Done(platform::SettingsStore& store, int level);
  void OnSceneStart() override;
  void Describe(platform::FieldWriter& out) const override;
};

}  // namespace menus
