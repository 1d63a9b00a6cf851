#pragma once
// A bot that plays as a person would: through the same inputs, seeing only what a player sees.
#include <cstdint>
#include <iosfwd>

#include "platform/engine.h"

namespace app {

struct AutoplayOptions {
  int level = 0;   // 0: from the menu, as stored; otherwise start at this level
  int levels = 1;  // how many levels to play
  uint64_t seed = 1;
};

// Plays headless at 1/60 s frames; prints one line per level (outcome, coins, time).
// Returns the process exit code.
int RunAutoplay(platform::Engine& engine, const AutoplayOptions& options, std::ostream& out);

}  // namespace app
