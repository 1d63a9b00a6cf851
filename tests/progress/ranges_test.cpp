// Stored values outside their ranges: brought in when read, with one warning naming the key, the
// value read and the value used, so that the game's arithmetic never meets them (under UBSan the
// menu's and the level's frames would stop at the first overflow).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/setup.h"
#include "level/game_manager.h"
#include "platform/log.h"
#include "progress/keys.h"
#include "progress/ranges.h"
#include "support/temp_dir.h"

namespace {

namespace keys = progress::keys;
namespace fs = std::filesystem;

using testing_support::TempDir;

TEST(StoredRanges, ValuesOutsideTheirRangeAreBroughtInWithOneWarningEach) {
  TempDir dir;
  std::ofstream(dir.Path() + "/progress.json") << R"({"ints": {
      "Coins": 2147483647, "MaxLevelReached": 2147483647, "SelectedLevel": -2147483648,
      "PlayerMovementSpeedUpgradeLevel": 2147483647, "TriangleShootingPowerUpgradeLevel": 2147483647,
      "UnlockSquareShapeUnlocked": 7, "SquareShieldPowerUpgradeLevel": 2147483647,
      "UnlockCircleShapeUnlocked": -3, "CircleImitationPowerUpgradeLevel": -2147483648,
      "showTutorial_1": 1, "showTutorial_2": 1, "showTutorial_3": 1, "FirstTimePlaying": 9},
      "floats": {"MusicVolume": 40, "EffectsVolume": -2}})";
  app::SetupOptions o;
  o.dataDir = dir.Path();
  o.echoLog = false;
  o.ads = "none";
  auto engine = app::MakeEngine(o);
  const auto& log = engine->GetLog();
  EXPECT_TRUE(log.Contains("\"Coins\" is 2147483647, outside 0 to 999999999; using 999999999"));
  EXPECT_TRUE(log.Contains("\"SelectedLevel\" is -2147483648, outside 1 to 16; using 1"));
  EXPECT_TRUE(
      log.Contains("\"TriangleShootingPowerUpgradeLevel\" is 2147483647, outside 0 to 5; using 5"));
  EXPECT_TRUE(log.Contains("\"UnlockCircleShapeUnlocked\" is -3, outside 0 to 1; using 0"));
  EXPECT_TRUE(log.Contains("\"MusicVolume\" is 40, outside 0 to 1; using 1"));
  int warnings = 0;
  for (const auto& l : log.Lines()) warnings += l.level == platform::LogLevel::Warning;
  EXPECT_EQ(warnings, 12);
  auto& store = engine->Store();
  EXPECT_EQ(store.GetInt(keys::kCoins, 0), keys::kMaxCoins);
  EXPECT_EQ(store.GetInt(keys::kSquareShieldPowerUpgradeLevel, 0), 5);
  EXPECT_EQ(store.GetFloat(keys::kEffectsVolume, 1), 0.0f);

  // Both scenes play on these values: the menu's labels every frame, the level's start and play.
  engine->LoadSceneNow("Menu");
  for (int i = 0; i < 120; ++i) engine->RunFrame({}, 1.0 / 60);
  engine->LoadSceneNow("Levels");
  for (int i = 0; i < 600; ++i) engine->RunFrame({}, 1.0 / 60);

  // Coins at the most a balance holds: a coin in play adds nothing more.
  auto* gm = level::GameManager::Instance.Get();
  ASSERT_NE(gm, nullptr);
  gm->coins = keys::kMaxCoins;
  gm->IncrementCoins(1);
  EXPECT_EQ(gm->coins, keys::kMaxCoins);
  EXPECT_EQ(store.GetInt(keys::kCoins, 0), keys::kMaxCoins);

  // A write out of range is held to it as well.
  store.SetInt(keys::kPlayerMovementSpeedUpgradeLevel, 99);
  EXPECT_EQ(store.GetInt(keys::kPlayerMovementSpeedUpgradeLevel, 0), 5);
  EXPECT_TRUE(store.Dirty());
}

TEST(StoredRanges, CoinAdditionsSaturate) {
  EXPECT_EQ(progress::AddCoins(keys::kMaxCoins, 1), keys::kMaxCoins);
  EXPECT_EQ(progress::AddCoins(INT_MAX, INT_MAX), keys::kMaxCoins);
  EXPECT_EQ(progress::AddCoins(5, -10), 0);
  EXPECT_EQ(progress::AddCoins(5, 100), 105);
}

}  // namespace
