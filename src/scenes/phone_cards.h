#pragma once
// Cards that the phone build needs in both scenes: "turn your phone" over everything while the
// phone is held sideways, and the notice that progress could not be kept.
#include "platform/scene.h"

namespace scenes {

// A canvas above every other one: while the application reports the phone sideways, an opaque
// card covers the whole screen and takes every press.
void BuildSidewaysCard(platform::Scene& s);

// A small line at the foot of `parent` (a 1080 x 1920 area), shown while the last save failed.
void BuildSaveFailedNotice(platform::Scene& s, platform::GameObject* parent);

}  // namespace scenes
