#pragma once
// Data files compiled into the program (everything under assets/).
#include <optional>
#include <string_view>
#include <vector>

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
// Every embedded path that starts with `prefix`, in name order.
std::vector<std::string_view> AssetNames(std::string_view prefix);

}  // namespace platform
