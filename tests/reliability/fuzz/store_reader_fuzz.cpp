// The store reader: any bytes in, no fault; what it keeps is written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::StoreValues values;
  std::string error;
  std::vector<std::string> warnings;
  if (!platform::ParseStore(text, values, error, &warnings)) return 0;
  const std::string written = platform::SerializeStore(values);
  platform::StoreValues again;
  std::vector<std::string> more;
  if (!platform::ParseStore(written, again, error, &more) || !more.empty()) std::abort();
  // Keys the writer leaves out (not UTF-8) are the only difference allowed.
  for (const auto& [key, v] : again) {
    const auto it = values.find(key);
    if (it == values.end() || it->second.type != v.type) std::abort();
    if (v.type == platform::StoredValue::Type::Int ? it->second.i != v.i
                                                   : std::memcmp(&it->second.f, &v.f, 4) != 0) {
      std::abort();
    }
  }
  return 0;
}
