// The level pages: which level buttons are open, starting a level, the four pages with their
// markers and arrows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "level/game_manager.h"
#include "menus/menu_fixture.h"
#include "menus/page_marker.h"
#include "progress/keys.h"

namespace {

namespace pk = progress::keys;
using menu_testing::kTransitionSeconds;
using menu_testing::MenuScene;

// The parameter is the stored highest level reached. The value 16 is one past the last level and
// means that level 15 is done too. Both suites of checks on this class run with all four values.
class OpenLevelsTest : public testing::TestWithParam<int> {};

TEST_P(OpenLevelsTest, ButtonsUpToMaxLevelReachedAreInteractable) {
  const int maxLevel = GetParam();
  MenuScene m;
  m.Load({{pk::kMaxLevelReached, maxLevel}});
  EXPECT_EQ(m.Ui().levelButtons.size(), 15u);
  for (int level = 1; level <= 15; ++level) {
    // With 7 stored, buttons 1 to 7 must be open and 8 to 15 closed; with 16 all fifteen are open.
    // The flag is read straight from the button, so the levels panel need not be showing.
    EXPECT_EQ(m.Interactable("LevelButton" + std::to_string(level)), level <= maxLevel)
        << "level " << level;
  }
}

INSTANTIATE_TEST_SUITE_P(MaxLevelReached, OpenLevelsTest, testing::Values(1, 7, 15, 16));

TEST(LevelButtons, LockedOnesCarryALock) {
  MenuScene m;
  // A stored menu method of 2 opens the menu on the levels panel. That matters here because
  // Shown() needs every parent active, and the wait lets the opening transition finish.
  m.Load({{pk::kMaxLevelReached, 3}, {pk::kMenuMethod, 2}});
  m.h.Seconds(kTransitionSeconds);
  for (int level = 1; level <= 5; ++level) {
    EXPECT_EQ(m.Shown("LevelButton" + std::to_string(level) + "/Lock"), level > 3) << level;
  }
}

// A completed level (the next one is open) carries its tick; the open level not yet done and
// the locked ones do not. After the last level every one is done.
TEST_P(OpenLevelsTest, CompletedLevelsCarryADoneMark) {
  const int maxLevel = GetParam();
  MenuScene m;
  m.Load({{pk::kMaxLevelReached, maxLevel}, {pk::kMenuMethod, 2}});
  m.h.Seconds(kTransitionSeconds);
  for (int level = 1; level <= 15; ++level) {
    // Every button has the mark object, and only its image is switched on or off, so the enabled
    // flag is read and not Shown(). With 7 stored, levels 1 to 6 are ticked and level 7 is open
    // without a tick.
    const auto* mark =
        m.Component<platform::Image>("LevelButton" + std::to_string(level) + "/DoneMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->enabled, level < maxLevel) << "level " << level;
  }
}

TEST(LoadLevel, StoresSavesAndLoadsTheLevelScene) {
  MenuScene m;
  m.Load({{pk::kMaxLevelReached, 7}, {pk::kMenuMethod, 2}});
  m.h.Seconds(kTransitionSeconds);
  // Click() runs outside a frame, unlike Press(), after which the round trip below already finds
  // the new scene active. This leaves a moment to look at the store before the scene changes.
  EXPECT_EQ(m.EffectsPlaysOf([&] { m.Component<platform::Button>("LevelButton4")->Click(); }), 1);
  EXPECT_EQ(m.Int(pk::kSelectedLevel), 4);
  // The first check reads the live store, this one what was really saved, so the choice must be
  // saved before the level scene loads.
  EXPECT_EQ(m.SavedInt(pk::kSelectedLevel), 4);
  EXPECT_EQ(m.h.engine().ActiveSceneName(), "Menu") << "the load waits for the end of the frame";
  m.h.Frames(1);
  EXPECT_EQ(m.h.engine().ActiveSceneName(), "Levels");
}

TEST(LoadLevel, GreyedButtonsCannotBePressed) {
  MenuScene m;
  m.Load({{pk::kMaxLevelReached, 3}, {pk::kMenuMethod, 2}});
  m.h.Seconds(kTransitionSeconds);
  EXPECT_FALSE(m.h.Press("LevelButton4"));
  // -999 is the reader's fallback, so this shows that no level was ever stored.
  EXPECT_EQ(m.Int(pk::kSelectedLevel), -999);
  EXPECT_EQ(m.h.engine().ActiveSceneName(), "Menu");
}

// The round trip: the level's end buttons ask for a panel, the menu opens on it, and a later plain
// return opens the main panel again.
TEST(LoadLevel, RoundTripWithTheLevelScene) {
  MenuScene m;
  m.Load({{pk::kMaxLevelReached, 2}});
  ASSERT_TRUE(m.h.Press("MenuToLevelsButton"));
  m.h.Seconds(kTransitionSeconds);
  ASSERT_TRUE(m.h.Press("LevelButton2"));
  ASSERT_EQ(m.h.engine().ActiveSceneName(), "Levels");
  EXPECT_EQ(m.Int(pk::kSelectedLevel), 2);

  m.h.store().SetInt(pk::kMenuMethod, pk::kMenuLevels);  // as "Levels" does before leaving
  m.h.Load("Menu");
  // The menu uses the request once and sets it back to 0 while loading. Without that, the second
  // load below would open the levels panel again.
  EXPECT_EQ(m.Int(pk::kMenuMethod), 0);
  m.h.Seconds(kTransitionSeconds);
  EXPECT_TRUE(m.Shown("LevelsPanelCanvas"));
  EXPECT_TRUE(m.Shown("TriangleCanvas")) << "a new load starts on the first page";

  m.h.Load("Menu");
  m.h.Seconds(kTransitionSeconds);
  EXPECT_TRUE(m.Shown("MenuPanelCanvas"));
  EXPECT_FALSE(m.Shown("LevelsPanelCanvas"));
}

// The level scene's own end buttons: each asks for its panel, and the menu opens on it.
TEST(LoadLevel, TheLevelsEndButtonsOpenTheirPanel) {
  // Pairs an end button's handler, held as a member pointer, with the panel that the menu must
  // then open. Each case gets a fresh scene and store, so no request carries over to the next.
  struct Case {
    void (level::GameManager::*button)();
    const char* panel;
  };
  for (const Case c : {Case{&level::GameManager::GOverGoToMarketButton, "MarketPanelCanvas"},
                       Case{&level::GameManager::GOverGoToLevelsButton, "LevelsPanelCanvas"},
                       Case{&level::GameManager::GoToMenu, "MenuPanelCanvas"}}) {
    SCOPED_TRACE(c.panel);
    MenuScene m;
    m.Load({{pk::kMaxLevelReached, 3}});
    ASSERT_TRUE(m.h.Press("MenuToLevelsButton"));
    m.h.Seconds(kTransitionSeconds);
    ASSERT_TRUE(m.h.Press("LevelButton2"));
    ASSERT_EQ(m.h.engine().ActiveSceneName(), "Levels");
    auto* game = m.h.Get<level::GameManager>("GameManager");
    ASSERT_NE(game, nullptr);
    (game->*c.button)();
    // The handler only asks for the scene; the change happens at the end of a frame.
    m.h.Frames(1);
    ASSERT_EQ(m.h.engine().ActiveSceneName(), "Menu");
    // The menu must run at normal speed, whatever time scale the level had when it was left.
    EXPECT_FLOAT_EQ(m.h.engine().Time().timeScale, 1.0f);
    m.h.Seconds(kTransitionSeconds);
    EXPECT_TRUE(m.Shown(c.panel));
    EXPECT_FLOAT_EQ(m.Opacity(c.panel), 1.0f);
    // The fallback of 0 accepts a key that was never stored as well as one that was reset.
    EXPECT_EQ(m.Int(pk::kMenuMethod, 0), 0);
  }
}

// The index into this array and into kMarkers is the page number that LevelScreen() returns, so
// both must keep the same order.
constexpr std::array<const char*, 4> kPages = {"TriangleCanvas", "SquareCanvas", "CircleCanvas",
                                               "StarCanvas"};
constexpr std::array<const char*, 4> kMarkers = {"TriangleSelect", "SquareSelect", "CircleSelect",
                                                 "StarSelect"};

// One press of an arrow and the state expected once its fade is over. In markerOrders the page
// shown has 5 and the other three have 3.
struct ArrowStep {
  bool up;             // changeLevelScreenUp, else Down
  int screenAfter;     // levelScreen
  bool forward, back;  // the arrows shown
  int pageShown;       // after the fade
  std::array<int, 4> markerOrders;
  bool fades;  // a page operation ran (a click and a fade)
};

class MenuPages : public testing::Test {
 protected:
  void SetUp() override {
    m.Load({{pk::kMenuMethod, 2}});
    m.h.Seconds(kTransitionSeconds);
  }
  int Order(int page) {
    return m.Component<menus::PageMarker>(kMarkers[static_cast<size_t>(page)])->sortingOrder;
  }
  // Call this only after the fade has ended: the page shown must be fully opaque and the other
  // three inactive. It does not read up or fades, so a caller that only checks a state can put
  // anything there.
  void ExpectState(const ArrowStep& s, int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(m.Ui().LevelScreen(), s.screenAfter);
    EXPECT_EQ(m.Shown("ButtonNextLevel"), s.forward);
    EXPECT_EQ(m.Shown("ButtonPreviousLevel"), s.back);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(Order(p), s.markerOrders[static_cast<size_t>(p)])
          << kMarkers[static_cast<size_t>(p)];
      EXPECT_EQ(m.Shown(kPages[static_cast<size_t>(p)]), p == s.pageShown) << kPages[p];
    }
    EXPECT_FLOAT_EQ(m.Opacity(kPages[static_cast<size_t>(s.pageShown)]), 1.0f);
  }
  MenuScene m;
};

TEST_F(MenuPages, LaidOutOnTheTrianglesPage) {
  ExpectState({true, 0, true, false, 0, {5, 3, 3, 3}, false}, 0);
}

TEST_F(MenuPages, ArrowsWalkForwardAndBackWithinTheEnds) {
  // Each row starts where the one before it ended, so their order matters: up through 1, 2 and 3,
  // once more against the end, then down to 0 and once more against that end.
  const ArrowStep steps[] = {
      {true, 1, true, true, 1, {3, 5, 3, 3}, true},
      {true, 2, true, true, 2, {3, 3, 5, 3}, true},
      {true, 3, false, true, 3, {3, 3, 3, 5}, true},
      {true, 3, false, true, 3, {3, 3, 3, 5}, false},  // at the end: only the arrows again
      {false, 2, true, true, 2, {3, 3, 5, 3}, true},
      {false, 1, true, true, 1, {3, 5, 3, 3}, true},
      {false, 0, true, false, 0, {5, 3, 3, 3}, true},
      {false, 0, true, false, 0, {5, 3, 3, 3}, false},
  };
  int i = 0;
  for (const ArrowStep& s : steps) {
    // Only the difference is compared, since other sequences may already be running. No frame
    // passes between the two counts, so none of those can end and upset the unsigned subtraction.
    const size_t running = m.h.scene().Sequences().Count();
    const int plays = m.EffectsPlaysOf([&] {
      if (s.up) {
        m.Ui().changeLevelScreenUp();
      } else {
        m.Ui().changeLevelScreenDown();
      }
    });
    EXPECT_EQ(plays, s.fades ? 1 : 0) << "step " << i;
    EXPECT_EQ(m.h.scene().Sequences().Count() - running, s.fades ? 1u : 0u) << "step " << i;
    m.h.Seconds(kTransitionSeconds);
    ExpectState(s, i++);
  }
}

TEST_F(MenuPages, ArrowButtonsArePressedAsAPlayerWould) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(m.h.Press("ButtonNextLevel")) << i;
    m.h.Seconds(kTransitionSeconds);
  }
  EXPECT_FALSE(m.h.Press("ButtonNextLevel")) << "hidden on the stars page";
  EXPECT_TRUE(m.Shown("StarCanvas"));
  ASSERT_TRUE(m.h.Press("ButtonPreviousLevel"));
  m.h.Seconds(kTransitionSeconds);
  ExpectState({false, 2, true, true, 2, {3, 3, 5, 3}, true}, 0);
}

// The second press comes three frames into the first fade. The index goes from 0 to 2 at once
// while the fades lag behind, so the wait is a little longer than one transition.
TEST_F(MenuPages, TwoQuickPressesEndOnTheLastPageReached) {
  m.Ui().changeLevelScreenUp();
  m.h.Frames(3);
  m.Ui().changeLevelScreenUp();
  EXPECT_EQ(m.Ui().LevelScreen(), 2) << "the page index moves on at once";
  m.h.Seconds(kTransitionSeconds + 0.2);
  EXPECT_TRUE(m.Shown("CircleCanvas"));
  EXPECT_FLOAT_EQ(m.Opacity("CircleCanvas"), 1.0f);
  EXPECT_FALSE(m.Shown("TriangleCanvas"));
}

TEST_F(MenuPages, PageOperationsLeaveTheIndexAlone) {
  m.Ui().TrianglesToSquares();
  m.h.Seconds(kTransitionSeconds);
  // Only the arrow methods move the index. After this direct call the squares are shown while the
  // index still says 0.
  EXPECT_EQ(m.Ui().LevelScreen(), 0);
  EXPECT_TRUE(m.Shown("SquareCanvas"));
}

TEST_F(MenuPages, MarkerWithoutASpriteIsLoggedAndThePageStillChanges) {
  // Takes out the lines logged so far, so that the search below sees only what the page change
  // wrote.
  m.LogTexts();
  m.Ui().squareSelect = m.h.Find("Market");  // an object that draws nothing
  m.Ui().changeLevelScreenUp();
  bool logged = false;
  for (const std::string& line : m.LogTexts()) {
    logged = logged || line.find("\"Market\"") != std::string::npos;
  }
  EXPECT_TRUE(logged);
  m.h.Seconds(kTransitionSeconds);
  EXPECT_TRUE(m.Shown("SquareCanvas"));
  // The old page's marker must still drop to 3, although the new one could not be raised.
  EXPECT_EQ(Order(0), 3);
}

TEST(StarsPage, ShowsProgressAndTheTrophyOnceLevel15IsDone) {
  struct Case {
    int maxLevel;
    const char* levelsDone;
    bool trophy;
  };
  // The count of levels done is the stored value minus one: 1 gives 0, 15 gives 14 and 16 gives
  // 15, the only case with the trophy.
  for (const Case c :
       {Case{1, "0 / 15", false}, Case{15, "14 / 15", false}, Case{16, "15 / 15", true}}) {
    SCOPED_TRACE(c.maxLevel);
    MenuScene m;
    m.Load({{pk::kMaxLevelReached, c.maxLevel},
            {pk::kCoins, 321},
            {pk::kPlayerMovementSpeedUpgradeLevel, 2},
            {pk::kUnlockSquareShapeUnlocked, 1},
            {pk::kMenuMethod, 2}});
    m.h.Seconds(kTransitionSeconds);
    // Goes straight to the stars from the first page, which works because page operations do not
    // check the index.
    m.Ui().CirclesToStars();
    m.h.Seconds(kTransitionSeconds);
    EXPECT_EQ(m.Text("LevelsDoneText"), c.levelsDone);
    EXPECT_EQ(m.Text("ProgressCoinsText"), "321");
    // The 3 is the stored speed level of 2 plus the one unlocked shape.
    EXPECT_EQ(m.Text("UpgradesText"), "3 / 22");
    EXPECT_EQ(m.Shown("TrophyWon"), c.trophy);
    EXPECT_EQ(m.Shown("TrophyGoal"), !c.trophy);
  }
}

}  // namespace
