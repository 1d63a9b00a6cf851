// The phrase tables' reader: any bytes in, no fault, and every language it takes answers.
#include <cstdint>
#include <string>

#include "platform/localisation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Localisation phrases;
  std::string error;
  if (!phrases.LoadTables(text, error)) return 0;
  for (const std::string& language : phrases.Languages()) {
    phrases.SetLanguage(language);
    (void)phrases.Translate("LevelTranslation");
    (void)phrases.CurrentLanguage();
  }
  return 0;
}
