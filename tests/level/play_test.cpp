// During play: the timer's text, colour and warning blink, time running out, the pause by
// button, Escape and lost focus, and coins.
#include "level_fixture.h"

namespace level_tests {
namespace {

const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kRed{1, 0, 0, 1};

class Playing : public LevelScene {
 protected:
  // Level 2 after its countdown: the timer runs.
  void SetUp() override {
    Start(2);
    // Four one-second steps are 240 frames; RunCountdown adds one more, in which the timer is
    // armed. Without it, isTimerRunning would still be false here.
    RunCountdown();
    // A fatal failure in SetUp keeps the test body from running, so each test below can rely on a
    // running timer and an unpaused game.
    ASSERT_TRUE(gm().isTimerRunning);
    ASSERT_FALSE(gm().isPaused);
  }
  // Looks the label up on each call, so the reference belongs to the scene loaded at that moment.
  platform::Label& Timer() { return *h.Get<platform::Label>("TimerText"); }
};

struct TimerCase {
  float left;  // set before one frame of 1/60 s
  const char* text;
  bool red;
};

class TimerText : public Playing, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerText, MinutesAndSecondsZeroPaddedRedAtTheWarning) {
  const TimerCase& c = GetParam();
  // The frame takes 1/60 s off before the text is made, and the text cuts fractions instead of
  // rounding. So 60.05 becomes about 60.03 and reads "01:00", while 60.0 becomes about 59.98 and
  // reads "00:59". In the same way 1.0 already reads "00:00" with time still left.
  SetTimeLeft(c.left);
  h.Frames(1);
  EXPECT_EQ(Timer().text, c.text);
  EXPECT_EQ(Timer().color, c.red ? kRed : kWhite);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerText,
    ::testing::Values(TimerCase{125.5f, "02:05", false}, TimerCase{60.05f, "01:00", false},
                      TimerCase{60.0f, "00:59", false}, TimerCase{35.2f, "00:35", false},
                      TimerCase{11.2f, "00:11", false}, TimerCase{11.0f, "00:10", true},
                      TimerCase{9.5f, "00:09", true}, TimerCase{1.0f, "00:00", true}));

TEST_F(Playing, BlinksAtTheWarningAndStaysRedBordered) {
  auto* border = h.Get<platform::Image>("GameBorder");
  const platform::Color before = border->color;
  // The border must start in another colour, or finding it red later would prove nothing.
  ASSERT_NE(before, gm().redColor.ToColor());
  // After 0.25 s there are 11.25 s left, still short of the warning; 0.3 s more leaves 10.95 s,
  // just past it.
  SetTimeLeft(11.5f);
  h.Seconds(0.25);
  EXPECT_FALSE(gm().isBlinking);
  EXPECT_TRUE(Timer().enabled);
  h.Seconds(0.3);  // past 11 s left: the blink starts
  EXPECT_TRUE(gm().isBlinking);
  EXPECT_EQ(border->color, gm().redColor.ToColor());
  // The label flips every half second.
  std::vector<bool> states;
  // The blink began about 0.05 s before the first sample, so each sample falls well inside its
  // half second, and a frame more or less cannot change the pattern.
  for (int i = 0; i < 4; ++i) {
    states.push_back(Timer().enabled);
    h.Seconds(0.5);
  }
  EXPECT_NE(states[0], states[1]);
  EXPECT_EQ(states[0], states[2]);
  EXPECT_NE(states[2], states[3]);
  // Paused, the blink stands still.
  ASSERT_TRUE(h.Press("PauseButton"));
  const bool frozen = Timer().enabled;
  const float left = gm().currentTime;
  h.Seconds(2);
  EXPECT_EQ(Timer().enabled, frozen);
  EXPECT_FLOAT_EQ(gm().currentTime, left);
}

TEST_F(Playing, TimeUpShows0000InRedAndCompletesOnce) {
  SetTimeLeft(1.5f);
  // Empties the list of started sounds, so that the count below covers the end of the level alone.
  h.engine().TakeSoundsStarted();
  h.Seconds(2);
  EXPECT_EQ(Timer().text, "00:00");
  EXPECT_EQ(Timer().color, kRed);
  // With 1.5 s left the warning blink is already running and may have the label switched off.
  // Ending the level has to leave it on.
  EXPECT_TRUE(Timer().enabled);
  EXPECT_FALSE(gm().isTimerRunning);
  EXPECT_FLOAT_EQ(gm().currentTime, 0);
  EXPECT_TRUE(gm().isWinning);
  EXPECT_TRUE(gm().isPaused);
  EXPECT_TRUE(Shown("WinningPanel"));
  EXPECT_FALSE(Shown("Player"));
  // Three more seconds at zero: a completion that ran again on later frames would start its sound
  // more than once.
  h.Seconds(3);
  auto sounds = h.engine().TakeSoundsStarted();
  EXPECT_EQ(Count(sounds, art::clip::kLevelCompleted), 1);
  EXPECT_FALSE(gm().isBlinking);
  EXPECT_TRUE(Timer().enabled);
}

TEST_F(Playing, PauseButtonStopsTimeAndResumeButtonGoesOn) {
  h.engine().TakeSoundsStarted();
  ASSERT_TRUE(h.Press("PauseButton"));
  EXPECT_TRUE(gm().isPaused);
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 0);
  const float left = gm().currentTime;
  h.Seconds(3);
  EXPECT_FLOAT_EQ(gm().currentTime, left);
  ASSERT_TRUE(h.Press("ResumeButton"));
  EXPECT_FALSE(gm().isPaused);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 1);
  h.Seconds(1);
  // About one second must have gone; asking for 0.9 leaves room for frame rounding.
  EXPECT_LT(gm().currentTime, left - 0.9f);
  auto sounds = h.engine().TakeSoundsStarted();
  // One click for each of the two buttons.
  EXPECT_EQ(Count(sounds, art::clip::kClick), 2);
  // The buttons leave the Escape state alone: the next Escape pauses.
  EXPECT_FALSE(gm().escPressed);
  h.Key(platform::Key::Escape);
  EXPECT_TRUE(gm().isPaused);
}

TEST_F(Playing, PausePanelOffersResumeAndMenuButNoRetry) {
  ASSERT_TRUE(h.Press("PauseButton"));
  EXPECT_TRUE(Shown("PausePanel/ResumeButton"));
  EXPECT_TRUE(Shown("PausePanel/GoToMenuButton"));
  // Asks Find directly, because Shown fails the test itself when an object is missing. Here the
  // button must not exist at all, which is more than being hidden.
  EXPECT_EQ(h.Find("PausePanel/RetryLevelButton"), nullptr);
}

TEST_F(Playing, EscapeTogglesOnEverySecondPress) {
  // escPressed decides what a press does: while it is false, Escape flips the pause and sets it;
  // while it is true, Escape only clears it. The fourth press therefore returns to the starting
  // state, and the fifth repeats the first.
  struct Step {
    bool paused;
    bool escPressed;
  };
  // Pause, swallowed, resume, swallowed, pause.
  const Step steps[] = {{true, true}, {true, false}, {false, true}, {false, false}, {true, true}};
  for (const Step& s : steps) {
    h.Key(platform::Key::Escape);
    EXPECT_EQ(gm().isPaused, s.paused);
    EXPECT_EQ(gm().escPressed, s.escPressed);
    EXPECT_EQ(Shown("PausePanel"), s.paused);
    EXPECT_FLOAT_EQ(h.engine().Time().timeScale, s.paused ? 0.0f : 1.0f);
  }
}

TEST_F(Playing, EscapePauseThenResumeButtonSwallowsTheNextEscape) {
  h.Key(platform::Key::Escape);
  ASSERT_TRUE(gm().isPaused);
  // The button lifts the pause but leaves escPressed true from the first Escape, so the next press
  // is spent on clearing it.
  ASSERT_TRUE(h.Press("ResumeButton"));
  EXPECT_FALSE(gm().isPaused);
  h.Key(platform::Key::Escape);
  EXPECT_FALSE(gm().isPaused);  // swallowed
  h.Key(platform::Key::Escape);
  EXPECT_TRUE(gm().isPaused);
}

TEST_F(LevelScene, EscapeDuringTheCountdownClearsThePauseAndTheCountdownGoesOn) {
  Start(2);
  // 1.5 s in, the countdown stands in the middle of "2". isPaused is already true then, without a
  // pause panel, so Escape takes the resuming side of its toggle.
  h.Seconds(1.5);
  ASSERT_TRUE(gm().isPaused);
  h.Key(platform::Key::Escape);
  EXPECT_FALSE(gm().isPaused);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 1);
  EXPECT_EQ(Text("CountdownText"), "2");
  h.Key(platform::Key::Escape);  // swallowed
  EXPECT_FALSE(gm().isPaused);
  // 1.5 s and 3 s together pass the four seconds of the countdown, so the timer must have been
  // armed.
  h.Seconds(3);
  EXPECT_TRUE(gm().isTimerRunning);
  EXPECT_FALSE(gm().isPaused);
}

TEST_F(Playing, LostFocusPausesLikeThePauseButton) {
  platform::FrameInput in;
  in.focusLost = true;
  h.Frames(1, in);
  EXPECT_TRUE(gm().isPaused);
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 0);
  // Losing focus again while paused changes nothing.
  h.Frames(1, in);
  EXPECT_TRUE(gm().isPaused);
  ASSERT_TRUE(h.Press("ResumeButton"));
  EXPECT_FALSE(gm().isPaused);
}

// The first countdown and the one after a continue end in "GO!" and play: a window left during
// either pauses them, and the pause panel is there when the player comes back.
struct CountdownFocusCase {
  const char* name;
  bool afterContinue;
};

class CountdownFocus : public LevelScene,
                       public ::testing::WithParamInterface<CountdownFocusCase> {};

TEST_P(CountdownFocus, LostFocusDuringTheCountdownPausesIt) {
  Start(2);
  if (GetParam().afterContinue) {
    RunCountdown();
    // The timer counts down from the preset's time, so this stands for 20 s already played.
    // GameOver must then open the continue panel, which the test requires before it calls
    // ContinueGame.
    gm().currentTime = gm().currentLevelPreset->time - 20;
    gm().GameOver();
    ASSERT_TRUE(gm().isContinuePanelActive);
    gm().ContinueGame();
  }
  h.Seconds(1.5);
  ASSERT_TRUE(gm().isPaused);
  platform::FrameInput in;
  in.focusLost = true;
  h.Frames(1, in);
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 0);
  h.Seconds(5);  // nobody at the keys: "GO!" never comes
  EXPECT_EQ(Text("CountdownText"), "2");
  EXPECT_TRUE(gm().isPaused);
  EXPECT_TRUE(Shown("PausePanel"));
  ASSERT_TRUE(h.Press("ResumeButton"));
  EXPECT_FALSE(Shown("PausePanel"));
  // Two states are at work: the time scale lets the countdown run on, while isPaused holds the
  // play back until "GO!".
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 1);
  EXPECT_TRUE(gm().isPaused);  // still counting down: the piece waits for "GO!"
  // With the 1.5 s before the break this makes 4 s of countdown, well past the 3 s at which "GO!"
  // appears. Text reads the label without asking whether it is shown.
  h.Seconds(2.5);
  EXPECT_EQ(Text("CountdownText"), std::string(GameManager::kGo));
  EXPECT_FALSE(gm().isPaused);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountdownFocus,
                         ::testing::Values(CountdownFocusCase{"First", false},
                                           CountdownFocusCase{"AfterAContinue", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playing, LostFocusLeavesTheEndPanelsAlone) {
  gm().GameOver();
  platform::FrameInput in;
  in.focusLost = true;
  h.Frames(1, in);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_FLOAT_EQ(h.engine().Time().timeScale, 1);
}

TEST_F(Playing, CoinsAreShownStoredAndSavedAtOnce) {
  h.store().SetInt(keys::kCoins, 7);
  // Coins are read when the controller is created, so the stored 7 needs a reload. The reload also
  // brings a new spawner, which has to be stopped again.
  h.Load("Levels");
  StopSpawner();
  RunCountdown();
  h.store().SetFloat("Unsaved", 1);  // a pending write that the coin save must take along
  ASSERT_TRUE(h.store().Dirty());
  gm().IncrementShapeCount();
  gm().IncrementCoins(1);
  EXPECT_EQ(gm().coins, 8);
  EXPECT_EQ(gm().shapeCount, 1);
  EXPECT_EQ(Text("CoinsText"), "8");
  EXPECT_EQ(StoredInt(keys::kCoins), 8);
  // The store is no longer dirty, so the coin save wrote out the unrelated pending value as well.
  EXPECT_FALSE(h.store().Dirty());
  gm().IncrementCoins(100);
  EXPECT_EQ(Text("CoinsText"), "108");
  EXPECT_EQ(StoredInt(keys::kCoins), 108);
}

TEST_F(Playing, KeepsTheTargetFrameRate) {
  // Sets another rate in mid-play; a single frame must be enough to bring back 60.
  h.engine().Time().targetFrameRate = 30;
  h.Frames(1);
  EXPECT_EQ(h.engine().Time().targetFrameRate, 60);
}

}  // namespace
}  // namespace level_tests
