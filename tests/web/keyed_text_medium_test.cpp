// The browser's settings store: the same JSON as the desktop, kept under one localStorage key.
#include "platform/web/keyed_text_medium.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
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
    size_t used = key.size() + text.size();
    for (const auto& [k, v] : items) {
      if (k != key) used += k.size() + v.size();
    }
    if (used > quota) return false;  // as the browser's storage throws when it is full
    items[key] = text;
    return true;
  }
  void Remove(const std::string& key) override {
    if (!full) items.erase(key);  // a storage switched off changes nothing
  }
  std::map<std::string, std::string> items;
  bool full = false;
  size_t quota = SIZE_MAX;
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

// A bad text that fills most of the storage has no room for a copy: it is moved aside whole, so
// that nothing of it is lost when the game saves again.
TEST(KeyedTextMedium, ABadTextTooBigForTheRoomLeftIsMovedAsideNotReplaced) {
  FakeStorage storage;
  const std::string bad = "{\"Coins\": 5" + std::string(6000, ' ');
  storage.items[kKey] = bad;
  storage.quota = bad.size() + 2000;
  platform::Log log;
  log.SetEcho(false);
  SettingsStore store(std::make_unique<KeyedTextMedium>(storage, kKey), &log);
  store.Load();
  store.SetInt("Coins", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(storage.items[std::string(kKey) + ".corrupt-1"], bad);
  EXPECT_THAT(storage.items[kKey], testing::HasSubstr("\"Coins\": 1"));
}

// Bad values cost only themselves: the good ones stay, and the text as it was is copied aside.
TEST(KeyedTextMedium, BadValuesKeepEveryGoodOneAndACopyOfTheText) {
  FakeStorage storage;
  const std::string text = std::string("{\"ints\": {\"Coins\": \"5\", \"MaxLevelReached\": 7}, ") +
                           "\"floats\": {\"MusicVolume\": 1e39, \"EffectsVolume\": 0.5}}";
  storage.items[kKey] = text;
  storage.items[std::string(kKey) + ".corrupt-1"] = "an earlier one";
  platform::Log log;
  log.SetEcho(false);
  SettingsStore store(std::make_unique<KeyedTextMedium>(storage, kKey), &log);
  store.Load();
  EXPECT_EQ(store.GetInt("MaxLevelReached", 1), 7);
  EXPECT_EQ(store.GetFloat("EffectsVolume", 1), 0.5f);
  EXPECT_FALSE(store.HasKey("Coins"));
  EXPECT_FALSE(store.HasKey("MusicVolume"));
  EXPECT_EQ(storage.items[std::string(kKey) + ".corrupt-1"], "an earlier one");
  EXPECT_EQ(storage.items[std::string(kKey) + ".corrupt-2"], text);
  EXPECT_TRUE(log.Contains("\"Coins\""));
  EXPECT_TRUE(log.Contains("\"MusicVolume\""));
  EXPECT_TRUE(store.Dirty());  // written again clean at the next save
}

// Nowhere to keep it: the bad text stays where it is, and saves do not replace it.
TEST(KeyedTextMedium, ATextThatCannotBeKeptAsideIsNotSavedOver) {
  FakeStorage storage;
  storage.items[kKey] = "{not json";
  storage.full = true;
  platform::Log log;
  log.SetEcho(false);
  SettingsStore store(std::make_unique<KeyedTextMedium>(storage, kKey), &log);
  store.Load();
  storage.full = false;
  store.SetInt("Coins", 2);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(storage.items[kKey], "{not json");
  EXPECT_TRUE(log.Contains("not saved over"));
}

}  // namespace
