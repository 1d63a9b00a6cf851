// The buttons that leave a level: what each stores and which scene it loads.
#include <functional>

#include "level_fixture.h"

namespace level_tests {
namespace {

enum class End { Won, Failed, Finished, Paused };

// One way out of a level: how it ended, the button pressed, and what must be stored and loaded
// afterwards. `max` is the highest level before play, `maxAfter` the one after it.
struct LeaveCase {
  const char* name;
  int level;
  int max;
  End end;
  const char* button;
  const char* scene;
  int menuMethod;  // -1: not written
  int maxAfter;
};

class LeavingALevel : public LevelScene, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  void Reach(End end) {
    switch (end) {
      // The last level ends by the same route as any win, with the timer running out; only the
      // panel that follows differs.
      case End::Won:
      case End::Finished:
        SetTimeLeft(0.05f);
        h.Frames(3);
        h.Seconds(8);  // the tally, until its buttons are up
        break;
      case End::Failed:
        // Two seconds of play is under the 15 that bring the continue offer, so the game-over
        // panel and its buttons come up directly.
        SetTimeLeft(gm().levelTimer - 2);
        gm().GameOver();
        h.Seconds(8);
        break;
      case End::Paused:
        ASSERT_TRUE(h.Press("PauseButton"));
        break;
    }
  }
};

TEST_P(LeavingALevel, StoresThenLoads) {
  const LeaveCase& c = GetParam();
  Start(c.level, {{keys::kMaxLevelReached, c.max}});
  RunCountdown();
  Reach(c.end);
  auto* button = h.Get<platform::Button>(c.button);
  ASSERT_NE(button, nullptr) << c.button;
  // The click below goes straight to the component, so the test first makes sure that a player
  // could see the button.
  ASSERT_TRUE(button->Object().ActiveInHierarchy()) << c.button;
  // Drops the sounds of the level and its tally, so the first one found below belongs to the
  // click.
  h.engine().TakeSoundsStarted();
  const bool menuMethodBefore = h.store().HasKey(keys::kMenuMethod);
  // The key must be absent beforehand; otherwise finding it after the click would not show that
  // the click wrote it.
  ASSERT_FALSE(menuMethodBefore);
  const float scaleBefore = h.engine().Time().timeScale;

  button->Click();
  // The writes come at once; the load at the end of the frame.
  if (c.menuMethod < 0) {
    EXPECT_FALSE(h.store().HasKey(keys::kMenuMethod));
  } else {
    EXPECT_EQ(StoredInt(keys::kMenuMethod, -1), c.menuMethod);
  }
  // This was stored when the level ended. The button must leave it alone.
  EXPECT_EQ(StoredInt(keys::kMaxLevelReached), c.maxAfter);
  const auto sounds = h.engine().TakeSoundsStarted();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0], art::clip::kClick);
  // Only this button lifts the pause and sets the time scale to 1 at once. The others keep the
  // scale they found, including the one the pause panel left.
  if (std::string(c.button) == "NextLevelButton") {
    EXPECT_FALSE(gm().isPaused);
    EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 1);
  } else {
    EXPECT_FLOAT_EQ(h.engine().Time().timeScale, scaleBefore);
  }
  h.Frames(1);
  // Checked after a frame because the click only asks for the load, which happens at the frame's
  // end.
  EXPECT_EQ(h.engine().ActiveSceneName(), c.scene);
}

// The market buttons store 1 and the levels buttons 2. The plain menu buttons and the two that
// reload the level store nothing, shown as -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingALevel,
    ::testing::Values(
        LeaveCase{"NextLevel", 4, 4, End::Won, "NextLevelButton", "Levels", -1, 5},
        LeaveCase{"MarketAfterTheHighest", 4, 4, End::Won, "GoToMarketButton", "Menu", 1, 5},
        LeaveCase{"LevelsAfterAReplay", 2, 5, End::Won, "GoToLevelsButton", "Menu", 2, 5},
        LeaveCase{"MarketAfterAReplay", 2, 5, End::Won, "GoToMarketButton", "Menu", 1, 5},
        LeaveCase{"LevelsAfterTheHighest", 9, 9, End::Won, "GoToLevelsButton", "Menu", 2, 10},
        LeaveCase{"GameOverMarket", 3, 3, End::Failed, "GOverGoToMarketButton", "Menu", 1, 3},
        LeaveCase{"GameOverLevels", 3, 3, End::Failed, "GOverGoToLevelsButton", "Menu", 2, 3},
        LeaveCase{"Retry", 3, 3, End::Failed, "RetryLevelButton", "Levels", -1, 3},
        LeaveCase{"PauseMenu", 3, 3, End::Paused, "PausePanel/GoToMenuButton", "Menu", -1, 3},
        LeaveCase{"FinishMenu", 15, 15, End::Finished, "FinishPanel/GoToMenuButton", "Menu", -1,
                  16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelScene, NextLevelPlaysTheStoredNextLevel) {
  Start(4, {{keys::kMaxLevelReached, 4}});
  RunCountdown();
  SetTimeLeft(0.05f);
  h.Seconds(8);
  ASSERT_TRUE(h.Press("NextLevelButton"));
  // The new scene reads its static values from the store again, so both have moved on from 4 to 5.
  EXPECT_EQ(GameManager::CurrentLevel, 5);
  EXPECT_EQ(GameManager::MaxLevelReached, 5);
  EXPECT_FALSE(gm().isWinning);
  EXPECT_TRUE(Shown("CountdownText"));
}

TEST_F(LevelScene, NextLevelAfterALevelAboveTheHighestPlaysItAgain) {
  // Level 7 with a highest of 5 can be played, but completing it leaves the stored selection at 7,
  // so the next level is the same one.
  Start(7, {{keys::kMaxLevelReached, 5}});
  RunCountdown();
  SetTimeLeft(0.05f);
  h.Seconds(8);
  ASSERT_TRUE(h.Press("NextLevelButton"));
  EXPECT_EQ(GameManager::CurrentLevel, 7);
}

TEST_F(LevelScene, RetryAfterTheTallyStartsAnewWithTheBonusKept) {
  Start(1, {{keys::kCoins, 10}, {keys::kShowTutorial1, 0}});
  ASSERT_TRUE(Shown("ShowTutorialPanel_1"));
  // Read the tutorial, play, fail.
  for (const char* b : {"FromTut1_1To1_2Button", "FromTut1_2To1_3Button", "FromTut1_3To1_4Button",
                        "FromTut1StartGameButton"}) {
    ASSERT_TRUE(h.Press(b)) << b;
  }
  RunCountdown();
  // Three seconds of play, too few for the continue offer, so the tally starts at once.
  SetTimeLeft(gm().levelTimer - 3);
  gm().GameOver();
  h.Seconds(8);
  // A failed level pays the bonus as well, and it is based on the level's whole timer, not on the
  // three seconds played.
  const int total = 10 + GameManager::TimeBonus(gm().levelTimer);
  ASSERT_EQ(StoredInt(keys::kCoins), total);
  ASSERT_TRUE(h.Press("RetryLevelButton"));
  EXPECT_EQ(h.engine().ActiveSceneName(), "Levels");
  EXPECT_EQ(GameManager::CurrentLevel, 1);
  // The reloaded scene takes its coins from the store, which is how the bonus survives the retry.
  EXPECT_EQ(gm().coins, total);
  EXPECT_FALSE(gm().isGameOver);
  // Tutorial 1 was read: the countdown starts at once.
  EXPECT_FALSE(Shown("ShowTutorialPanel_1"));
  EXPECT_TRUE(Shown("CountdownText"));
  EXPECT_EQ(Text("CountdownText"), "3");
}

// Looks each button up by its parent's path, so one moved to another panel is not found. Only
// existence is checked, since the panels are hidden at the start of a level.
TEST_F(LevelScene, EndButtonsSitOnTheirPanels) {
  Start(2);
  const char* overButtons[] = {"RetryLevelButton", "GOverGoToMarketButton",
                               "GOverGoToLevelsButton"};
  for (const char* b : overButtons) {
    EXPECT_NE(h.Find(std::string("OverButtons/") + b), nullptr) << b;
  }
  const char* winningButtons[] = {"NextLevelButton", "GoToMarketButton", "GoToLevelsButton"};
  for (const char* b : winningButtons) {
    EXPECT_NE(h.Find(std::string("WinningButtons/") + b), nullptr) << b;
  }
  EXPECT_NE(h.Find("ContinuePanel/ProceedToGameOverButton"), nullptr);
}

}  // namespace
}  // namespace level_tests
