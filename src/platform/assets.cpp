#include "platform/assets.h"

namespace platform {

std::optional<std::string_view> Asset(std::string_view name) {
  for (const embedded::EmbeddedFile* f = embedded::kFiles; f->name; ++f) {
    if (name == f->name) return std::string_view(f->data, f->size);
  }
  return std::nullopt;
}

}  // namespace platform
