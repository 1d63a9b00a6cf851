#pragma once
// Data files compiled into the program (everything under assets/).
#include <optional>
#include <string_view>

namespace platform {

namespace embedded {
struct EmbeddedFile {
  const char* name;
  const char* data;
  unsigned long size;
};
extern const EmbeddedFile kFiles[];
}  // namespace embedded

// The file's bytes by its path below assets/ ("levels.json"), or nothing.
std::optional<std::string_view> Asset(std::string_view name);

}  // namespace platform
