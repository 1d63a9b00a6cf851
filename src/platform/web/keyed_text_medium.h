#pragma once
// The settings store kept as one text under a key of a string storage (the browser's
// localStorage). The text is the same JSON the desktop writes to its file. A text that cannot
// be read at all is moved aside under "<key>.corrupt-<n>" and play starts from defaults; a text
// with some bad values keeps the good ones and a copy of it goes aside. What is kept aside is the
// stored text exactly (the storage copies it itself), never replaced, and a text that could not be
// kept aside is not saved over either.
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
  virtual bool Has(const std::string& key) { return Get(key).has_value(); }
  // The text under `from`, exactly as stored, under `to` as well; false when refused.
  virtual bool Copy(const std::string& from, const std::string& to) {
    const std::optional<std::string> text = Get(from);
    return text && Set(to, *text);
  }
  // The same, and `from` goes: the room the text took is free for its copy, so this works
  // where a copy does not fit. On failure `from` stays as it was.
  virtual bool Move(const std::string& from, const std::string& to) {
    const std::optional<std::string> text = Get(from);
    if (!text) return false;
    Remove(from);
    if (Set(to, *text)) return true;
    Set(from, *text);
    return false;
  }
};

class KeyedTextMedium : public StoreMedium {
 public:
  KeyedTextMedium(TextStorage& storage, std::string key)
      : storage_(storage), key_(std::move(key)) {}

  bool Load(StoreValues& out, std::string& error) override {
    keptAside_.clear();
    warnings.clear();
    guarded_ = false;
    out.clear();
    const std::optional<std::string> text = storage_.Get(key_);
    if (!text) return true;  // a first visit
    if (ParseStore(*text, out, error, &warnings)) {
      if (!warnings.empty()) {
        keptAside_ = KeepAside(/*copy=*/true);
        if (keptAside_.empty()) keptAside_ = KeepAside(/*copy=*/false);
        guarded_ = keptAside_.empty();
        if (!keptAside_.empty()) warnings.push_back("a copy is kept as \"" + keptAside_ + "\"");
      }
      return true;
    }
    out.clear();
    keptAside_ = KeepAside(/*copy=*/false);
    if (!keptAside_.empty()) {
      error += " (kept aside as \"" + keptAside_ + "\")";
    } else {
      guarded_ = true;
      error += " (it could not be kept aside, so it is not saved over)";
    }
    return false;
  }

  bool Save(const StoreValues& values, std::string& error) override {
    if (guarded_) {
      error = "\"" + key_ + "\" could not be kept aside, so it is not saved over";
      return false;
    }
    if (storage_.Set(key_, SerializeStore(values))) return true;
    error = "the browser's storage refused to keep \"" + key_ + "\"";
    return false;
  }

  const std::string& Key() const { return key_; }
  const std::string& KeptAside() const { return keptAside_; }

 private:
  // The first free "<key>.corrupt-<n>"; empty when the storage refused.
  std::string KeepAside(bool copy) {
    for (long n = 1; n < 1'000'000; ++n) {
      std::string aside = key_ + ".corrupt-" + std::to_string(n);
      if (storage_.Has(aside)) continue;
      const bool kept = copy ? storage_.Copy(key_, aside) : storage_.Move(key_, aside);
      return kept ? aside : std::string();
    }
    return {};
  }

  TextStorage& storage_;
  std::string key_;
  std::string keptAside_;
  bool guarded_ = false;
};

}  // namespace platform::web
