#pragma once
// The names the two scenes are registered and loaded under. A header of its own, so that a
// component can load a scene without seeing how the scenes are built.

namespace level {

inline constexpr const char* kLevelsScene = "Levels";
inline constexpr const char* kMenuScene = "Menu";

}  // namespace level
