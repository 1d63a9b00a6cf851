#pragma once
// The settings store kept as one text under a key of a string storage (the browser's
// localStorage). The text is the same JSON the desktop writes to its file. A text that cannot
// be read is kept aside under "<key>.corrupt-<n>" (an earlier one is never overwritten) and
// play starts from defaults.
#include <optional>
#include <string>
#include <utility>

#include "platform/settings_store.h"

namespace platform::web {

class TextStorage {
 public:
  virtual ~TextStorage() = default;
  // Nothing when the key is absent or the storage cannot be reached.
  virtual std::optional<std::string> Get(const std::string& key) = 0;
  // False when the storage refuses (full, or switched off by the browser).
  virtual bool Set(const std::string& key, const std::string& text) = 0;
  virtual void Remove(const std::string& key) = 0;
};

class KeyedTextMedium : public StoreMedium {
 public:
  KeyedTextMedium(TextStorage& storage, std::string key)
      : storage_(storage), key_(std::move(key)) {}

  bool Load(StoreValues& out, std::string& error) override {
    keptAside_.clear();
    const std::optional<std::string> text = storage_.Get(key_);
    if (!text) return true;  // a first visit
    if (ParseStore(*text, out, error)) return true;
    out.clear();
    for (int n = 1; n < 1000; ++n) {
      const std::string aside = key_ + ".corrupt-" + std::to_string(n);
      if (storage_.Get(aside)) continue;
      if (storage_.Set(aside, *text)) {
        keptAside_ = aside;
        storage_.Remove(key_);
        error += " (kept aside as \"" + aside + "\")";
      }
      break;
    }
    return false;
  }

  bool Save(const StoreValues& values, std::string& error) override {
    if (storage_.Set(key_, SerializeStore(values))) return true;
    error = "the browser's storage refused to keep \"" + key_ + "\"";
    return false;
  }

  const std::string& Key() const { return key_; }
  const std::string& KeptAside() const { return keptAside_; }

 private:
  TextStorage& storage_;
  std::string key_;
  std::string keptAside_;
};

}  // namespace platform::web
