// The end of a level: failure with the once-per-level continue offer, the continue itself,
// completion with its progress keys and analytics event, the coin tallies and the finish panel.
#include "level/level_tunings.h"
#include "level_fixture.h"

namespace level_tests {
namespace {

// Brings a level to its end without waiting for it: the helpers set the timer, then call the game
// over or let the last frames run out. They are public because the Escape test calls them through
// a `LevelEnd&`, which protected access would not allow from a derived test.
class LevelEnd : public LevelScene {
 public:
  // Fails after `played` seconds on the timer, as a wrong shape reaching the piece would.
  void FailAfter(float played) {
    // Time played is the level's timer less the time left, so on a 60-second level `FailAfter(20)`
    // leaves 40 on the clock.
    SetTimeLeft(gm().levelTimer - played);
    gm().GameOver();
  }
  void Complete() {
    // Three frames at 60 a second use this up; the two more in the next step are margin.
    SetTimeLeft(0.05f);
    h.Frames(5);
    // A failed assertion here returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(gm().isWinning);
  }
  // Frames until the tally has shown its total (or a bound is reached).
  void RunTally() { h.Seconds(8); }
  // Taking the list also empties it. Tests call this once and drop the result to forget earlier
  // sounds, then call it again to see what one action started.
  std::vector<std::string> Sounds() { return h.engine().TakeSoundsStarted(); }
};

struct FailCase {
  float played;
  bool offer;
};

class Failure : public LevelEnd, public ::testing::WithParamInterface<FailCase> {};

TEST_P(Failure, OfferAfter15SecondsOfPlayElseTheGameOverPanel) {
  const FailCase& c = GetParam();
  Start(10, {{keys::kCoins, 5}});
  RunCountdown();
  // Drops the countdown's sounds so that the count below covers the failure alone.
  Sounds();
  FailAfter(c.played);
  EXPECT_TRUE(gm().isGameOver);
  EXPECT_TRUE(gm().isPaused);
  EXPECT_FALSE(Shown("Player"));
  EXPECT_EQ(Shown("ContinuePanel"), c.offer);
  EXPECT_EQ(Shown("GameOverPanel"), !c.offer);
  EXPECT_EQ(gm().isContinuePanelActive, c.offer);
  EXPECT_EQ(gm().isContinuePanelActiveShapes, c.offer);
  // With an offer the failure sound is held back; it plays when the offer is declined.
  EXPECT_EQ(Count(Sounds(), art::clip::kLevelFailed), c.offer ? 0 : 1);
  // The timer stands where it was, and the time scale is untouched.
  const float left = gm().currentTime;
  // Two seconds pass with the level ended, and neither panel may let the timer run on.
  h.Seconds(2);
  EXPECT_FLOAT_EQ(gm().currentTime, left);
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 1);
  if (!c.offer) {
    EXPECT_EQ(Text("LevelFailedText"), "Level 10 failed");
  }
  // The offer has no time limit.
  if (c.offer) {
    h.Seconds(30);
    EXPECT_TRUE(Shown("ContinuePanel"));
    EXPECT_FALSE(Shown("GameOverPanel"));
  }
}

// 14.9 and 15.0 sit on either side of the limit, which is inclusive: exactly 15 seconds of play
// earns the offer.
INSTANTIATE_TEST_SUITE_P(Cases, Failure,
                         ::testing::Values(FailCase{0.5f, false}, FailCase{14.9f, false},
                                           FailCase{15.0f, true}, FailCase{40.0f, true}));

TEST_F(LevelEnd, FailedTitleInSpanish) {
  // Set before the level starts; the failure title then takes the Spanish phrase with the level
  // number in it.
  h.engine().Loc().SetLanguage("Español");
  Start(3);
  RunCountdown();
  FailAfter(2);
  EXPECT_EQ(Text("LevelFailedText"), "Nivel 3 no superado");
}

TEST_F(LevelEnd, DecliningTheOfferShowsTheGameOverPanelAndKeepsTheFieldClear) {
  // The spawner is on here, so the empty field checked below is due to the game's state and not to
  // a missing source of shapes.
  Start(10, {}, /*withSpawner=*/true);
  RunCountdown();
  FailAfter(20);
  ASSERT_TRUE(Shown("ContinuePanel"));
  Sounds();
  ASSERT_TRUE(h.Press("ProceedToGameOverButton"));
  const auto sounds = Sounds();
  // The order matters, click before failure; further sounds may follow, so only a minimum is asked
  // for.
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_EQ(sounds[0], art::clip::kClick);
  EXPECT_EQ(sounds[1], art::clip::kLevelFailed);
  EXPECT_FALSE(Shown("ContinuePanel"));
  EXPECT_TRUE(Shown("GameOverPanel"));
  EXPECT_FALSE(gm().isContinuePanelActive);
  // Declining clears one flag and leaves this one set, with the field staying clear meanwhile. A
  // continue leaves the pair the other way round, so the two cannot be merged.
  EXPECT_TRUE(gm().isContinuePanelActiveShapes);
  EXPECT_TRUE(gm().isGameOver);
  EXPECT_TRUE(gm().isPaused);
  h.Seconds(3);
  // Three seconds on, a shape under one of these tags would mean that spawning had resumed behind
  // the panel.
  for (const char* tag : {"Enemy", "Triangle", "Square"}) {
    EXPECT_TRUE(h.scene().FindWithTag(tag).empty()) << tag;
  }
  // The controller leaves the title alone here; the scene's own reads the same.
  EXPECT_EQ(Text("LevelFailedText"), "Level 10 failed");
  RunTally();
  EXPECT_TRUE(Shown("OverButtons"));
}

TEST_F(LevelEnd, ContinueWith27AndAHalfSecondsLeft) {
  Start(10, {{keys::kCoins, 40}, {keys::kMaxLevelReached, 10}});
  RunCountdown();
  // Level 10 runs 60 seconds, so 32.5 have been played, well past the 15 that the offer needs.
  SetTimeLeft(27.5f);
  gm().GameOver();
  ASSERT_TRUE(Shown("ContinuePanel"));
  gm().ContinueGame();  // the continue advert was watched to its end
  EXPECT_FALSE(Shown("ContinuePanel"));
  EXPECT_TRUE(Shown("Player"));
  EXPECT_FALSE(gm().isGameOver);
  EXPECT_FALSE(gm().isContinuePanelActiveShapes);
  EXPECT_TRUE(gm().isContinuePanelActive);
  // Play does not resume at once: the level stays paused through a fresh countdown.
  EXPECT_TRUE(gm().isPaused);
  // The time left becomes the level's new timer. The bonus is worked out from this value, so a
  // continued level pays less.
  EXPECT_FLOAT_EQ(gm().levelTimer, 27.5f);
  EXPECT_TRUE(Shown("CountdownText"));
  EXPECT_EQ(Text("CountdownCurrentLevelText"), "Level 10");
  // Three digits of one second each, then halfway into "GO!".
  h.Seconds(3.5);
  EXPECT_EQ(Text("CountdownText"), "GO!");
  EXPECT_FALSE(gm().isPaused);
  EXPECT_LT(gm().currentTime, 27.5f);  // the armed timer runs during "GO!"
  h.Seconds(0.55);
  ASSERT_FALSE(Shown("CountdownText"));
  // "GO!" lasts about a second, which would leave some 26.5 on a timer that simply ran on. It
  // reads 27 because the timer is set back to the full 27.5 when the text goes.
  EXPECT_EQ(Text("TimerText"), "00:27");
  EXPECT_NEAR(gm().currentTime, 27.5f, 0.1f);
  // A later completion pays 6.
  Complete();
  RunTally();
  // 27.5 holds two whole tens at 3 coins each, so 6, and 40 + 6 gives the 46 below.
  EXPECT_EQ(Text("BonusWinningCoinsText"), "6");
  EXPECT_EQ(Text("TotalWinningCoinsText"), "46");
  EXPECT_EQ(StoredInt(keys::kCoins), 46);
}

TEST_F(LevelEnd, NoSecondOfferAfterAContinue) {
  Start(10);
  RunCountdown();
  FailAfter(20);
  gm().ContinueGame();
  h.Seconds(5);
  ASSERT_TRUE(gm().isTimerRunning);
  // The continue left a 40-second timer, so this is 30 seconds of play and 10 left. The 15-second
  // rule alone would allow an offer; only the one already used rules it out.
  FailAfter(30);
  EXPECT_FALSE(Shown("ContinuePanel"));
  EXPECT_TRUE(Shown("GameOverPanel"));
  EXPECT_TRUE(gm().isGameOver);
}

TEST_F(LevelEnd, ContinueWithTheWarningTimeLeftBlinksFromTheFirstFrame) {
  Start(10);
  RunCountdown();
  // 50 of the 60 seconds are played, so the offer comes, and what is left is already inside the
  // warning time.
  SetTimeLeft(10);
  gm().GameOver();
  ASSERT_TRUE(Shown("ContinuePanel"));
  gm().ContinueGame();
  h.Seconds(3.5);
  ASSERT_EQ(Text("CountdownText"), "GO!");
  // Play runs from "GO!" with the timer still armed at 10 s: red and blinking at once.
  EXPECT_TRUE(gm().isBlinking);
  h.Seconds(0.6);
  ASSERT_FALSE(Shown("CountdownText"));
  // Removing "GO!" sets the timer again, and that must not switch the blinking off.
  EXPECT_TRUE(gm().isBlinking);
  // The timer text turns plain red, while the border takes the manager's own `redColor`.
  EXPECT_EQ(h.Get<platform::Label>("TimerText")->color, (platform::Color{1, 0, 0, 1}));
  EXPECT_EQ(h.Get<platform::Image>("GameBorder")->color, gm().redColor.ToColor());
}

TEST_F(LevelEnd, EscapeDoesNothingOnTheEndPanels) {
  struct Case {
    const char* name;
    std::function<void(LevelEnd&)> end;
  };
  // The three ways a level can stop. Each is reached from a fresh start in the loop, so one
  // panel's state does not carry into the next case.
  const Case cases[] = {
      {"continue", [](LevelEnd& t) { t.FailAfter(20); }},
      {"game over", [](LevelEnd& t) { t.FailAfter(2); }},
      {"winning", [](LevelEnd& t) { t.Complete(); }},
  };
  for (const Case& c : cases) {
    Start(10);
    RunCountdown();
    c.end(*this);
    h.Key(platform::Key::Escape);
    EXPECT_FALSE(Shown("PausePanel")) << c.name;
    EXPECT_FALSE(gm().escPressed) << c.name;
    // The level was already paused by its end, so this flag alone could not show a pause by
    // Escape. The panel, `escPressed` and the time scale are what tell them apart.
    EXPECT_TRUE(gm().isPaused) << c.name;
    EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 1) << c.name;
  }
}

struct BonusCase {
  float levelTimer;
  int bonus;
};

// The bonus is a static function of the timer, so this suite needs no scene and runs on the plain
// parameter fixture.
class TimeBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(TimeBonus, ThreeCoinsPerWhole10Seconds) {
  EXPECT_EQ(GameManager::TimeBonus(GetParam().levelTimer), GetParam().bonus);
}

// Part of a ten earns nothing: 9.9 gives 0, 27.5 has two whole tens for 6, and 45 has four for 12.
INSTANTIATE_TEST_SUITE_P(Cases, TimeBonus,
                         ::testing::Values(BonusCase{9.9f, 0}, BonusCase{10, 3},
                                           BonusCase{27.5f, 6}, BonusCase{45, 12},
                                           BonusCase{60, 18}, BonusCase{0, 0}));

// Object names for one of the two end panels. Both run the same tally, 40 + 18 = 58, so one test
// body serves a win and a loss.
struct TallyCase {
  const char* name;
  bool won;
  const char* current;
  const char* bonus;
  const char* total;
  const char* buttons;
};

class Tally : public LevelEnd, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(Tally, CountsBalanceBonusAndTotalThenStoresItWithTheButtons) {
  const TallyCase& c = GetParam();
  // A balance of 40 on a level whose cut time is 60 s.
  Start(10, {{keys::kCoins, 40}, {keys::kMaxLevelReached, 10}});
  RunCountdown();
  if (c.won) {
    Complete();
  } else {
    FailAfter(3);
  }
  Sounds();
  EXPECT_FALSE(Shown(c.buttons));
  // The buttons appear when the total starts counting, with the total already stored.
  int frames = 0;
  // Steps frame by frame to stop on the very frame the buttons appear. The limit of 600 frames
  // turns buttons that stay hidden into a failed assertion instead of an endless loop.
  while (!Shown(c.buttons) && frames < 60 * 10) {
    h.Frames(1);
    ++frames;
  }
  ASSERT_TRUE(Shown(c.buttons));
  EXPECT_GT(frames, 3 * 60);  // three 1-second waits and two counts
  EXPECT_EQ(Text(c.current), "40");
  EXPECT_EQ(Text(c.bonus), "18");
  // The label is still counting while the store already holds 58, so a player who leaves as soon
  // as the buttons appear keeps the bonus.
  EXPECT_NE(Text(c.total), "58");
  EXPECT_EQ(StoredInt(keys::kCoins), 58);
  EXPECT_EQ(Text("CoinsText"), "58");
  EXPECT_EQ(gm().coins, 58);
  RunTally();
  EXPECT_EQ(Text(c.total), "58");
  // One sound for each of the three counts: balance, bonus and total.
  EXPECT_EQ(Count(Sounds(), art::clip::kCountCoins), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tally,
    ::testing::Values(TallyCase{"Winning", true, "CurrentWinningCoinsText", "BonusWinningCoinsText",
                                "TotalWinningCoinsText", "WinningButtons"},
                      TallyCase{"GameOver", false, "CurrentCoinsText", "BonusCoinsText",
                                "TotalCoinsText", "OverButtons"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, ZeroBalanceAndUnder10SecondsTalliesZerosWithTheirSounds) {
  Start(10, {{keys::kCoins, 0}});
  RunCountdown();
  // Continuing with 9 seconds left makes 9 the level's timer, which holds no whole ten and so
  // earns no bonus.
  SetTimeLeft(9);
  gm().GameOver();
  gm().ContinueGame();
  h.Seconds(4.2);
  ASSERT_FLOAT_EQ(gm().levelTimer, 9);
  Complete();
  Sounds();
  RunTally();
  EXPECT_EQ(Text("CurrentWinningCoinsText"), "0");
  EXPECT_EQ(Text("BonusWinningCoinsText"), "0");
  EXPECT_EQ(Text("TotalWinningCoinsText"), "0");
  // A count that has nothing to add up still plays its sound.
  EXPECT_EQ(Count(Sounds(), art::clip::kCountCoins), 3);
  EXPECT_EQ(StoredInt(keys::kCoins, -1), 0);
}

TEST_F(LevelEnd, CountingATargetOf1000StepsBy17AndEndsOnTheTarget) {
  Start(2, {{keys::kCoins, 1000}});
  RunCountdown();
  FailAfter(1);
  std::vector<std::string> shown;
  // Reads the label before moving on, so the first entry is the text before counting begins. Only
  // changes are kept, which folds the one-second wait into a single "0".
  for (int i = 0; i < 180; ++i) {
    const std::string t = Text("CurrentCoinsText");
    if (shown.empty() || shown.back() != t) shown.push_back(t);
    h.Frames(1);
  }
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "0");
  EXPECT_EQ(shown[1], "17");
  EXPECT_EQ(shown[2], "34");
  EXPECT_EQ(shown.back(), "1000");
  // 1000 over 60 frames is 16.7, taken as steps of 17. 58 steps give 986 and the next gives 1003,
  // which is shown for a moment before the label is set to the exact target.
  EXPECT_EQ(shown[shown.size() - 2], "1003");
}

TEST_F(LevelEnd, TheTallyStandsWhileTheTimeScaleIs0) {
  Start(2, {{keys::kCoins, 500}});
  RunCountdown();
  FailAfter(1);
  // One second of waiting and 0.2 of counting, so the label is caught partway to 500.
  h.Seconds(1.2);
  const std::string now = Text("CurrentCoinsText");
  h.engine().Time().timeScale = 0;
  h.Seconds(3);
  EXPECT_EQ(Text("CurrentCoinsText"), now);
}

// One completion: the level played and the highest level before it, then both stored keys after it
// and whether an event goes out.
struct ProgressCase {
  const char* name;
  int level;
  int max;
  int selectedAfter;
  int maxAfter;
  bool event;
};

class CompletionProgress : public LevelEnd, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(CompletionProgress, StoresTheNextLevelAndReportsANewlyReachedOne) {
  const ProgressCase& c = GetParam();
  Start(c.level, {{keys::kMaxLevelReached, c.max}, {keys::kCoins, 40}});
  RunCountdown();
  Complete();
  EXPECT_EQ(StoredInt(keys::kSelectedLevel), c.selectedAfter);
  EXPECT_EQ(StoredInt(keys::kMaxLevelReached), c.maxAfter);
  // The class-wide values keep what was read at creation.
  EXPECT_EQ(GameManager::CurrentLevel, c.level);
  EXPECT_EQ(GameManager::MaxLevelReached, c.max);
  ASSERT_EQ(analytics->events.size(), c.event ? 1u : 0u);
  if (c.event) {
    // The event carries the highest level from before the completion, which for these rows is also
    // the level just played.
    EXPECT_EQ(analytics->events[0].values[0].value, c.max);
  }
  EXPECT_TRUE(Shown("WinningPanel"));
  EXPECT_EQ(Text("LevelCompleteText"), "Level " + std::to_string(c.level) + " completed");
}

// Three outcomes. Playing the highest level moves both keys and reports. A replay moves only the
// selection, 3 to 4, and keeps the highest. A level above the highest, 7 against 5, changes
// nothing and reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionProgress,
    ::testing::Values(ProgressCase{"FirstCompletionOfLevel5", 5, 5, 6, 6, true},
                      ProgressCase{"FirstCompletionOfLevel1", 1, 1, 2, 2, true},
                      ProgressCase{"ReplayOfLevel3", 3, 5, 4, 5, false},
                      ProgressCase{"ReplayOfLevel14", 14, 16, 15, 16, false},
                      ProgressCase{"LevelAboveTheHighest", 7, 5, 7, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, TheEventCarriesTheStoredValuesInOrder) {
  Start(4, {{keys::kMaxLevelReached, 4},
            {keys::kCoins, 40},
            {keys::kPlayerMovementSpeedUpgradeLevel, 1},
            {keys::kTriangleShootingPowerUpgradeLevel, 2},
            {keys::kUnlockSquareShapeUnlocked, 1},
            {keys::kSquareShieldPowerUpgradeLevel, 3},
            {keys::kUnlockCircleShapeUnlocked, 1},
            {keys::kCircleImitationPowerUpgradeLevel, 4}});
  RunCountdown();
  // Coins earned in play are stored at once, so the event has 40 + 2. The time bonus is not in it,
  // because the tally pays that later.
  gm().IncrementCoins(2);  // earned during play: the event reports the stored 42
  Complete();
  ASSERT_EQ(analytics->events.size(), 1u);
  const auto& e = analytics->events[0];
  EXPECT_EQ(e.name, "MaxLevelReached");
  const std::vector<std::pair<std::string, int>> expected = {
      {"level", 4},          {"coins", 42},      {"timePower", 1},      {"trianglePower", 2},
      {"squareUnlocked", 1}, {"squarePower", 3}, {"circleUnlocked", 1}, {"circlePower", 4}};
  ASSERT_EQ(e.values.size(), expected.size());
  // Compared by position, so the order of the values is checked along with their names.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(e.values[i].name, expected[i].first) << i;
    EXPECT_EQ(e.values[i].value, expected[i].second) << i;
  }
}

TEST_F(LevelEnd, NothingBoughtSendsSixZeros) {
  Start(2, {{keys::kMaxLevelReached, 2}});
  RunCountdown();
  Complete();
  ASSERT_EQ(analytics->events.size(), 1u);
  const auto& v = analytics->events[0].values;
  ASSERT_EQ(v.size(), 8u);
  // The first two values are level and coins, so the six upgrades and unlocks start at index 2.
  for (size_t i = 2; i < 8; ++i) EXPECT_EQ(v[i].value, 0) << v[i].name;
}

struct FinishCase {
  const char* name;
  int max;
};

// Level 15 ends differently from the levels before it: a finish panel, no coin tally, and an event
// even on a replay.
class FinishingLevel15 : public LevelEnd, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishingLevel15, FinishPanelEventAndKeysWithoutATally) {
  const FinishCase& c = GetParam();
  Start(15, {{keys::kMaxLevelReached, c.max}, {keys::kCoins, 77}});
  RunCountdown();
  Sounds();
  Complete();
  EXPECT_TRUE(Shown("FinishPanel"));
  EXPECT_FALSE(Shown("WinningPanel"));
  EXPECT_TRUE(gm().isWinning);
  ASSERT_EQ(analytics->events.size(), 1u);
  // 15 the first time and 16 on a replay. A replay of level 14 with the same highest level of 16
  // sends no event at all.
  EXPECT_EQ(analytics->events[0].values[0].value, c.max);
  // The highest level stops at 16 here: a replay that starts from 16 does not raise it to 17.
  EXPECT_EQ(StoredInt(keys::kMaxLevelReached), 16);
  EXPECT_EQ(StoredInt(keys::kSelectedLevel), 16);
  RunTally();
  // The wait is as long as a normal tally takes, and the 77 coins come through it without a bonus.
  EXPECT_EQ(StoredInt(keys::kCoins), 77);
  EXPECT_EQ(Text("CoinsText"), "77");
  const auto sounds = Sounds();
  EXPECT_EQ(Count(sounds, art::clip::kLevelCompleted), 1);
  EXPECT_EQ(Count(sounds, art::clip::kCountCoins), 0);
  EXPECT_TRUE(Shown("FinishPanel/GoToMenuButton"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FinishingLevel15,
                         ::testing::Values(FinishCase{"FirstTime", 15}, FinishCase{"Replay", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, AWrongShapeReachingThePieceEndsTheLevel) {
  // The real field: on level 1 enemies fall, and a piece that never moves meets one.
  Start(1, {}, /*withSpawner=*/true);
  RunCountdown();
  // Runs at most 40 seconds of play and stops on the first end reached. The check for a win keeps
  // a lucky run from looping on after the level is over.
  for (int i = 0; i < 60 * 40 && !gm().isGameOver && !gm().isWinning; ++i) h.Frames(1);
  ASSERT_TRUE(gm().isGameOver);
  // Which panel appears depends on whether the hit came before or after 15 seconds of play, so
  // either will do.
  EXPECT_TRUE(Shown("ContinuePanel") || Shown("GameOverPanel"));
  EXPECT_FALSE(Shown("Player"));
}

}  // namespace
}  // namespace level_tests
