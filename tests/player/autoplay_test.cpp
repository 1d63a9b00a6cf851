// The autoplay bot plays through the same inputs as a person and wins the early levels.
#include <algorithm>
#include <sstream>

#include "app/autoplay.h"
#include "level/game_manager.h"
#include "platform/components.h"
#include "playfield/object_pooler.h"
#include "playfield/tags.h"
#include "progress/keys.h"
#include "scenes/levels_scene.h"
#include "support/harness.h"

namespace {

struct BotCase {
  const char* name;
  int level;  // 0: from the menu
  int levels;
  const char* expected;
  bool everything = false;  // every shape and power bought, levels open up to `level`
  app::BotSkill bot = app::BotSkill::Perfect;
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
  o.bot = c.bot;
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
                      BotCase{"EverythingBoughtLevel11", 11, 1, "level 11: won, coins ", true},
                      // Limited as a person is, the bot still wins a group's hardest level.
                      BotCase{"PersonLevel5", 5, 1, "level 5: won, coins ", true,
                              app::BotSkill::Person},
                      BotCase{"PersonEverythingBoughtLevel15", 15, 1, "level 15: won, coins ", true,
                              app::BotSkill::Person}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What the bots see ------------------------------------------------------------------------

class BotEyes : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace keys = progress::keys;
    for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
      h.store().SetInt(k, 1);
    }
    h.store().SetInt(keys::kSelectedLevel, 1);
    h.Load(scenes::kLevelsScene);
    h.Seconds(6);  // the countdown, then the first shapes
  }
  // Places a pooled enemy in the piece's lane with its lowest point `above` units over the
  // screen's top edge (below it when negative).
  void EnemyOverTheTop(float above) {
    auto* camera = h.scene().FindComponent<platform::Camera>();
    ASSERT_NE(camera, nullptr);
    const float top = camera
                          ->ScreenToWorld({0, static_cast<float>(h.engine().ScreenHeight())},
                                          h.engine().ScreenWidth(), h.engine().ScreenHeight())
                          .y;
    auto* piece = level::GameManager::Instance->player;
    ASSERT_NE(piece, nullptr);
    playfield::ObjectPooler* pool = playfield::ObjectPooler::Instance.Get();
    ASSERT_NE(pool, nullptr);
    platform::GameObject* enemy = pool->SpawnFromPool(playfield::kEnemyTag, {0, 0, 0}, 0);
    ASSERT_NE(enemy, nullptr);
    const float r = 0.4f * enemy->LocalScale().x;
    enemy->SetWorldPosition({piece->WorldPosition().x, top + r + above, 0});
  }
  testing_support::Harness h;
};

TEST_F(BotEyes, APersonDoesNotSeeAShapeAboveTheScreen) {
  app::Eyes eyes(h.engine());
  app::View before, person, perfect;
  ASSERT_TRUE(eyes.See(before, true));
  EnemyOverTheTop(0.05f);
  ASSERT_TRUE(eyes.See(person, true));
  ASSERT_TRUE(eyes.See(perfect, false));
  ASSERT_EQ(person.count, before.count);
  for (int i = 0; i < person.count; ++i) {
    EXPECT_EQ(person.shapes[static_cast<size_t>(i)].t0, before.shapes[static_cast<size_t>(i)].t0);
    EXPECT_EQ(person.shapes[static_cast<size_t>(i)].lane,
              before.shapes[static_cast<size_t>(i)].lane);
  }
  const float step = static_cast<float>(app::TraitsOf(app::BotSkill::Person).moveFrames) / 60.0f;
  EXPECT_EQ(app::Choose(person, step), app::Choose(before, step));
  // The perfect bot sees it, in the piece's lane.
  ASSERT_EQ(perfect.count, before.count + 1);
  bool seen = false;
  for (int i = 0; i < perfect.count; ++i) {
    const app::Seen& s = perfect.shapes[static_cast<size_t>(i)];
    seen = seen || (s.tag == app::kEnemy && s.lane == perfect.lane && s.t0 > 1.0f);
  }
  EXPECT_TRUE(seen);
}

TEST_F(BotEyes, APersonSeesAShapeOnceAPartOfItIsOnTheScreen) {
  app::Eyes eyes(h.engine());
  app::View before, person;
  ASSERT_TRUE(eyes.See(before, true));
  EnemyOverTheTop(-0.05f);
  ASSERT_TRUE(eyes.See(person, true));
  EXPECT_EQ(person.count, before.count + 1);
}

TEST(BotTraits, ThePersonAndTheNoviceAreSlowerThanThePerfectBot) {
  const app::BotTraits perfect = app::TraitsOf(app::BotSkill::Perfect);
  const app::BotTraits person = app::TraitsOf(app::BotSkill::Person);
  const app::BotTraits novice = app::TraitsOf(app::BotSkill::Novice);
  EXPECT_FALSE(perfect.onScreenOnly);
  EXPECT_EQ(perfect.reactionFrames, 0);
  EXPECT_EQ(person.reactionFrames, 15);  // 250 ms
  EXPECT_EQ(person.moveFrames, 9);       // 150 ms
  EXPECT_TRUE(person.onScreenOnly && person.anticipates);
  EXPECT_EQ(novice.reactionFrames, 24);  // 400 ms
  EXPECT_FALSE(novice.anticipates);
}

}  // namespace
