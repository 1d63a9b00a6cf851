// The browser's settings store: the same JSON as the desktop, kept under one localStorage key.
#include "platform/web/keyed_text_medium.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/log.h"

namespace {

using platform::SettingsStore;
using platform::web::KeyedTextMedium;

class FakeStorage : public platform::web::TextStorage {
 public:
  std::optional<std::string> Get(const std::string& key) override {
    auto it = items.find(key);
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  bool Set(const std::string& key, const std::string& text) override {
    if (full) return false;
    items[key] = text;
    return true;
  }
  void Remove(const std::string& key) override { items.erase(key); }
  std::map<std::string, std::string> items;
  bool full = false;
};

constexpr const char* kKey = "trovique.progress";

TEST(KeyedTextMedium, KeepsValuesAcrossAReload) {
  FakeStorage storage;
  {
    SettingsStore store(std::make_unique<KeyedTextMedium>(storage, kKey));
    store.Load();
    EXPECT_TRUE(store.Values().empty());  // a first visit
    store.SetInt("Coins", 12);
    store.SetFloat("MusicVolume", 0.5f);
    ASSERT_TRUE(store.Save());
  }
  SettingsStore again(std::make_unique<KeyedTextMedium>(storage, kKey));
  again.Load();
  EXPECT_EQ(again.GetInt("Coins", 0), 12);
  EXPECT_FLOAT_EQ(again.GetFloat("MusicVolume", 0), 0.5f);
  EXPECT_EQ(storage.items.size(), 1u);
}

TEST(KeyedTextMedium, AnUnreadableValueIsKeptAsideReportedAndPlayStartsFromDefaults) {
  FakeStorage storage;
  storage.items[kKey] = "{not json";
  storage.items[std::string(kKey) + ".corrupt-1"] = "an earlier one";
  platform::Log log;
  log.SetEcho(false);
  auto medium = std::make_unique<KeyedTextMedium>(storage, kKey);
  KeyedTextMedium* raw = medium.get();
  SettingsStore store(std::move(medium), &log);
  store.Load();

  EXPECT_TRUE(store.Values().empty());
  EXPECT_EQ(store.GetInt("Coins", 0), 0);
  // The earlier copy is never overwritten; the bad text moves aside and leaves the key free.
  EXPECT_EQ(raw->KeptAside(), std::string(kKey) + ".corrupt-2");
  EXPECT_EQ(storage.items[std::string(kKey) + ".corrupt-1"], "an earlier one");
  EXPECT_EQ(storage.items[std::string(kKey) + ".corrupt-2"], "{not json");
  EXPECT_EQ(storage.items.count(kKey), 0u);
  bool reported = false;
  for (const auto& line : log.Lines()) {
    reported |= line.level == platform::LogLevel::Error &&
                line.text.find(std::string(kKey) + ".corrupt-2") != std::string::npos;
  }
  EXPECT_TRUE(reported);

  // Play goes on and saves normally.
  store.SetInt("Coins", 3);
  ASSERT_TRUE(store.Save());
  SettingsStore again(std::make_unique<KeyedTextMedium>(storage, kKey));
  again.Load();
  EXPECT_EQ(again.GetInt("Coins", 0), 3);
}

TEST(KeyedTextMedium, AStorageThatRefusesIsAFailedSaveNotASilentOne) {
  FakeStorage storage;
  storage.full = true;
  KeyedTextMedium medium(storage, kKey);
  platform::StoreValues values;
  values["Coins"].i = 1;
  std::string error;
  EXPECT_FALSE(medium.Save(values, error));
  EXPECT_NE(error.find(kKey), std::string::npos);
}

}  // namespace
