/*
 * Keeps one phrase table per language and answers lookups from the table that current_ points to.
 * Loading tables, attaching a store and switching to another language each raise generation_,
 * which a label compares every frame with the value it last saw, so it translates again only after
 * a change. The store holds the language as an index into the sorted list, so tables need to be
 * loaded before AttachStore: with an empty list a kept index falls back to 0.
 */
#include "platform/localisation.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace platform {

namespace {
// Lookups return references, so a miss needs a string that outlives the call.
const std::string kEmpty;
}

bool Localisation::LoadTables(std::string_view json, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.empty()) {
    error = "not a JSON object of languages";
    return false;
  }
  // The merge works on copies, so a false return halfway through leaves the loaded tables as they
  // were.
  std::vector<std::string> languages = languages_;
  decltype(tables_) tables = tables_;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it->is_object()) {
      error = "language \"" + it.key() + "\" is not an object of phrases";
      return false;
    }
    auto& table = tables[it.key()];
    for (auto p = it->begin(); p != it->end(); ++p) {
      if (!p->is_string()) {
        error = "phrase \"" + p.key() + "\" of \"" + it.key() + "\" is not a text";
        return false;
      }
      table[p.key()] = p->get<std::string>();
    }
    if (std::find(languages.begin(), languages.end(), it.key()) == languages.end()) {
      languages.push_back(it.key());
    }
  }
  std::stable_sort(languages.begin(), languages.end(),
                   [](const std::string& a, const std::string& b) {
                     if ((a == "English") != (b == "English")) return a == "English";
                     return a < b;
                   });
  // This must be a copy: CurrentLanguage returns a reference into the list replaced on the next
  // line. The language is then found again by name because its index can move: with only "Deutsch"
  // loaded it is 0, and after "English" is merged in it is 1.
  const std::string current = CurrentLanguage();
  languages_ = std::move(languages);
  tables_ = std::move(tables);
  current_ = 0;
  for (size_t i = 0; i < languages_.size(); ++i) {
    if (languages_[i] == current) current_ = i;
  }
  ++generation_;
  return true;
}

void Localisation::AttachStore(SettingsStore* store) {
  store_ = store;
  if (!store_) return;
  const int kept = store_->GetInt(kLanguageKey, 0);
  if (kept >= 0 && static_cast<size_t>(kept) < languages_.size()) {
    current_ = static_cast<size_t>(kept);
  } else {
    current_ = 0;
  }
  ++generation_;
}

const std::string& Localisation::TranslateIn(std::string_view language,
                                             std::string_view phrase) const {
  auto t = tables_.find(language);
  if (t == tables_.end()) return kEmpty;
  auto p = t->second.find(phrase);
  return p == t->second.end() ? kEmpty : p->second;
}

const std::string& Localisation::Translate(std::string_view phrase) const {
  return TranslateIn(CurrentLanguage(), phrase);
}

bool Localisation::SetLanguage(std::string_view language) {
  for (size_t i = 0; i < languages_.size(); ++i) {
    if (languages_[i] == language) {
      // Choosing the current language again refreshes no label, though its index is still written
      // to the store.
      if (current_ != i) ++generation_;
      current_ = i;
      if (store_) store_->SetInt(kLanguageKey, static_cast<int>(i));
      return true;
    }
  }
  return false;
}

const std::string& Localisation::CurrentLanguage() const {
  return current_ < languages_.size() ? languages_[current_] : kEmpty;
}

// Only the generation is compared, so code that changes phrase, prefix or suffix has to call
// Refresh itself.
void LocalizedLabel::OnFrame() {
  if (seen_ != GetEngine().Loc().Generation()) Refresh();
}

void LocalizedLabel::Refresh() {
  auto& loc = GetEngine().Loc();
  seen_ = loc.Generation();
  if (auto* l = Object().GetComponent<Label>()) l->text = prefix + loc.Translate(phrase) + suffix;
}

}  // namespace platform
