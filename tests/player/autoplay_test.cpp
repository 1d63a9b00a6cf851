// The autoplay bot plays through the same inputs as a person and wins the early levels.
#include <algorithm>
#include <sstream>

#include "app/autoplay.h"
#include "progress/keys.h"
#include "support/harness.h"

namespace {

struct BotCase {
  const char* name;
  int level;  // 0: from the menu
  int levels;
  const char* expected;
  bool everything = false;  // every shape and power bought, levels open up to `level`
};

class Autoplay : public ::testing::TestWithParam<BotCase> {};

TEST_P(Autoplay, WinsEarlyLevelsWithAFixedSeed) {
  const BotCase& c = GetParam();
  testing_support::Harness h;
  namespace keys = progress::keys;
  if (c.everything) {
    for (const char* k : {keys::kUnlockSquareShapeUnlocked, keys::kUnlockCircleShapeUnlocked}) {
      h.store().SetInt(k, 1);
    }
    for (const char* k :
         {keys::kTriangleShootingPowerUpgradeLevel, keys::kSquareShieldPowerUpgradeLevel,
          keys::kCircleImitationPowerUpgradeLevel}) {
      h.store().SetInt(k, 5);
    }
    for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
      h.store().SetInt(k, 1);
    }
    h.store().SetInt(keys::kMaxLevelReached, c.level);
  }
  std::ostringstream out;
  app::AutoplayOptions o;
  o.level = c.level;
  o.levels = c.levels;
  o.seed = 1;
  EXPECT_EQ(app::RunAutoplay(h.engine(), o, out), 0) << out.str();
  EXPECT_EQ(out.str().rfind(c.expected, 0), 0u) << out.str();
  // One line per level, each naming its outcome, coins and time.
  int lines = 0;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    ++lines;
    EXPECT_NE(line.find(": won, coins "), std::string::npos) << line;
    EXPECT_NE(line.find(", time "), std::string::npos) << line;
  }
  EXPECT_EQ(lines, c.levels);
  EXPECT_EQ(h.store().GetInt(keys::kMaxLevelReached, 1), std::max(c.level, 1) + c.levels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Autoplay,
    ::testing::Values(BotCase{"Level1", 1, 1, "level 1: won, coins "},
                      // A first run from the menu: the first tutorial is read through first.
                      BotCase{"FromTheMenu", 0, 2, "level 1: won, coins "},
                      // Shots, shield and imitation in play, with circles falling.
                      BotCase{"EverythingBoughtLevel11", 11, 1, "level 11: won, coins ", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
