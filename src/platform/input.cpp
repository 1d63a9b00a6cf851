/*
 * Turns keys into names and back through one table, indexed by enum value, so its order must match
 * Key.
 */
#include "platform/input.h"

#include <cstring>

namespace platform {

static const char* const kKeyNames[] = {"Escape", "Left", "Right", "Up", "Down", "A", "D"};

const char* KeyName(Key k) {
  const auto i = static_cast<size_t>(k);
  return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "";
}

// Case matters; an unknown name gives Key::Count.
Key KeyFromName(const char* name) {
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
    if (std::strcmp(kKeyNames[i], name) == 0) return static_cast<Key>(i);
  }
  return Key::Count;
}

}  // namespace platform
