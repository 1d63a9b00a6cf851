#pragma once
// Running without a window: fixed frame time, the drive protocol, autoplay.
#include "platform/engine.h"

namespace platform::headless {

inline constexpr double kFrameTime = 1.0 / 60.0;

}  // namespace platform::headless
