#pragma once
// Phrase tables per language; the current language is kept in the settings store.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/describe.h"
#include "platform/object.h"

namespace platform {

class SettingsStore;

class Localisation {
 public:
  // The store key under which the service keeps the current language (its index).
  static constexpr const char* kLanguageKey = "Localisation.Language";

  // {"English": {"Phrase": "Text", ...}, "Español": {...}}; merged into what is loaded.
  // English comes first, then the other languages in name order. A bad file changes nothing.
  bool LoadTables(std::string_view json, std::string& error);
  void AttachStore(SettingsStore* store);  // reads the kept language back

  const std::vector<std::string>& Languages() const { return languages_; }
  // The text of the phrase in the current language; empty when there is none.
  const std::string& Translate(std::string_view phrase) const;
  const std::string& TranslateIn(std::string_view language, std::string_view phrase) const;
  bool SetLanguage(std::string_view language);
  const std::string& CurrentLanguage() const;
  // Grows with every language change, so labels know when to refresh.
  uint32_t Generation() const { return generation_; }

 private:
  std::vector<std::string> languages_;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> tables_;
  size_t current_ = 0;
  uint32_t generation_ = 1;
  SettingsStore* store_ = nullptr;
};

// Keeps a label's text equal to prefix + translation(phrase) + suffix in the current language.
class LocalizedLabel : public ComponentOf<LocalizedLabel> {
 public:
  static constexpr const char* kTypeName = "LocalizedLabel";
  std::string phrase;
  std::string prefix, suffix;
  void OnCreate() override { Refresh(); }
  void OnFrame() override;
  void Refresh();
  void Describe(FieldWriter& out) const override { out.Field("phrase", phrase); }

 private:
  uint32_t seen_ = 0;
};

}  // namespace platform
