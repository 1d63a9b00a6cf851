/*
 * Looks up embedded files by scanning a table that ends at an entry with a null name. The returned
 * views point into that table and copy nothing.
 */
#include "platform/assets.h"

#include <algorithm>

namespace platform {

std::optional<std::string_view> Asset(std::string_view name) {
  for (const embedded::EmbeddedFile* f = embedded::kFiles; f->name; ++f) {
    if (name == f->name) return std::string_view(f->data, f->size);
  }
  return std::nullopt;
}

std::vector<std::string_view> AssetNames(std::string_view prefix) {
  std::vector<std::string_view> out;
  for (const embedded::EmbeddedFile* f = embedded::kFiles; f->name; ++f) {
    std::string_view n(f->name);
    // substr stops at the name's end, so shorter names simply fail to match.
    if (n.substr(0, prefix.size()) == prefix) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
