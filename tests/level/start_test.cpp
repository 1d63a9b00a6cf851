// Start-up of a level from stored progress: the tutorial gate, the upgrade advice, the tuning with
// its movement-speed cut, the countdown, and a stored level that has no tuning.
#include "level/level_tunings.h"
#include "level_fixture.h"

namespace level_tests {
namespace {

struct GateCase {
  const char* name;
  int level;
  // Written over the "read" marks, so a case lists only what differs from them; a tutorial flag of
  // 0 means unread.
  std::vector<Stored> stored;
  int tutorial;  // 0: none, the countdown runs at once
};

class TutorialGate : public LevelScene, public ::testing::WithParamInterface<GateCase> {};

TEST_P(TutorialGate, ShowsTheDueTutorialOrStartsTheCountdown) {
  const GateCase& c = GetParam();
  // Start() marks every tutorial read; the case stores what it needs on top.
  h.store().SetInt(keys::kSelectedLevel, c.level);
  for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
    h.store().SetInt(k, 1);
  }
  // Has to come after the loop above, which would otherwise overwrite a case's unread flag with 1.
  for (const Stored& s : c.stored) h.store().SetInt(s.key, s.value);
  h.Load("Levels");
  StopSpawner();

  // Checks all three panels, so a wrong tutorial shown beside the due one is caught too; with 0
  // none may be up.
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(Shown("ShowTutorialPanel_" + std::to_string(t)), c.tutorial == t) << t;
  }
  // Holds in either case: both the tutorial and the countdown keep the play paused.
  EXPECT_TRUE(gm().isPaused);
  EXPECT_EQ(Shown("CountdownText"), c.tutorial == 0);
  if (c.tutorial != 0) {
    // Its first page only.
    const std::string n = std::to_string(c.tutorial);
    EXPECT_TRUE(Shown("ShowTutorial_" + n + "_1"));
    EXPECT_FALSE(Shown("ShowTutorial_" + n + "_2"));
    // No countdown while the tutorial is up.
    h.Seconds(6);
    // Six seconds outlast the whole four-second countdown, so one running behind the tutorial
    // would have set startGame by now.
    EXPECT_FALSE(gm().startGame);
    EXPECT_TRUE(gm().isPaused);
  }
}

// The cases pair each condition with its opposite. An unread tutorial 1 is due on level 1, but not
// on level 2. Tutorial 2 also needs a shooting upgrade and is no longer due on level 6. Tutorial 3
// needs the square and is not yet due on level 5. When tutorials 1 and 2 are both due, 1 is shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialGate,
    ::testing::Values(
        GateCase{"FirstLaunchLevel1", 1, {{keys::kShowTutorial1, 0}}, 1},
        GateCase{"Tutorial1ReadLevel1", 1, {}, 0},
        GateCase{"Tutorial1OnlyOnLevel1", 2, {{keys::kShowTutorial1, 0}}, 0},
        GateCase{"Tutorial1BeforeTutorial2",
                 1,
                 {{keys::kShowTutorial1, 0},
                  {keys::kShowTutorial2, 0},
                  {keys::kTriangleShootingPowerUpgradeLevel, 1}},
                 1},
        GateCase{"ShotsBoughtLevel4",
                 4,
                 {{keys::kShowTutorial2, 0}, {keys::kTriangleShootingPowerUpgradeLevel, 1}},
                 2},
        GateCase{"ShotsNotBoughtLevel4", 4, {{keys::kShowTutorial2, 0}}, 0},
        GateCase{"Tutorial2NotAfterLevel5",
                 6,
                 {{keys::kShowTutorial2, 0}, {keys::kTriangleShootingPowerUpgradeLevel, 3}},
                 0},
        GateCase{"Tutorial2Read", 5, {{keys::kTriangleShootingPowerUpgradeLevel, 2}}, 0},
        GateCase{"SquareBoughtLevel6",
                 6,
                 {{keys::kShowTutorial3, 0}, {keys::kUnlockSquareShapeUnlocked, 1}},
                 3},
        GateCase{"SquareBoughtLevel15",
                 15,
                 {{keys::kShowTutorial3, 0}, {keys::kUnlockSquareShapeUnlocked, 1}},
                 3},
        GateCase{"Tutorial3NotBeforeLevel6",
                 5,
                 {{keys::kShowTutorial3, 0}, {keys::kUnlockSquareShapeUnlocked, 1}},
                 0},
        GateCase{"SquareNotBoughtLevel6", 6, {{keys::kShowTutorial3, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelScene, EmptyStorePlaysLevel1WithTutorial1) {
  // Loads without Start, which would store a level and the "read" marks; here the defaults for
  // absent keys are what is tested.
  h.Load("Levels");
  EXPECT_EQ(GameManager::CurrentLevel, 1);
  EXPECT_EQ(GameManager::MaxLevelReached, 1);
  EXPECT_TRUE(Shown("ShowTutorialPanel_1"));
  EXPECT_EQ(gm().coins, 0);
  EXPECT_EQ(Text("CoinsText"), "0");
  EXPECT_TRUE(Shown("Player"));
}

TEST_F(LevelScene, ReadsVolumesAndCoinsAtCreation) {
  // Stored carries integers only, so the volumes are written by hand, and before Start, because
  // the controller reads them as the scene loads.
  h.store().SetFloat(keys::kMusicVolume, 0.5f);
  h.store().SetFloat(keys::kEffectsVolume, 0.25f);
  Start(2, {{keys::kCoins, 123}, {keys::kMaxLevelReached, 4}});
  EXPECT_FLOAT_EQ(gm().musicVolume, 0.5f);
  EXPECT_FLOAT_EQ(gm().effectsVolume, 0.25f);
  // The values must also reach the two audio sources: music goes to the camera's, effects to the
  // other.
  EXPECT_FLOAT_EQ(gm().cameraAudioSource->Volume(), 0.5f);
  EXPECT_FLOAT_EQ(gm().audioSource->Volume(), 0.25f);
  EXPECT_EQ(gm().coins, 123);
  EXPECT_EQ(Text("CoinsText"), "123");
  EXPECT_EQ(GameManager::CurrentLevel, 2);
  EXPECT_EQ(GameManager::MaxLevelReached, 4);
}

struct AdviceCase {
  const char* name;
  int level;
  std::vector<Stored> stored;
  const char* phrase;  // nullptr: no advice
  // A pointer to member, because the colours belong to a GameManager that does not exist until the
  // scene is loaded. The test applies it to the live controller; it is null where no advice is
  // expected.
  platform::Color32 GameManager::*color;
};

class UpgradeAdvice : public LevelScene, public ::testing::WithParamInterface<AdviceCase> {};

TEST_P(UpgradeAdvice, ShowsTheAdviceUntilGoHasStoodOneSecond) {
  const AdviceCase& c = GetParam();
  Start(c.level, c.stored);
  ASSERT_EQ(Shown("AdvicePanel"), c.phrase != nullptr);
  // Leaves before the null phrase and the null colour pointer could be used.
  if (!c.phrase) return;
  const std::string expected = h.engine().Loc().Translate(c.phrase);
  // Without this, a missing translation could pass unnoticed, as an empty text equal to an empty
  // label.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(Text("AdviceText"), expected);
  EXPECT_EQ(h.Get<platform::Label>("AdviceText")->color, (gm().*c.color).ToColor());
  h.Seconds(3.5);  // 3, 2, 1, and half of "GO!"
  EXPECT_EQ(Text("CountdownText"), "GO!");
  EXPECT_TRUE(Shown("AdvicePanel"));
  // 3.5 s and 0.6 s make 4.1 s, just past the end of the "GO!" second.
  h.Seconds(0.6);
  EXPECT_FALSE(Shown("AdvicePanel"));
}

// Advice is expected on levels 3, 6 and 11, each for one shape, and goes away once that shape's
// upgrade is stored. Level 4 gives none even with nothing bought.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeAdvice,
    ::testing::Values(
        AdviceCase{"Level3NoShots", 3, {}, "AdvicePanelTriangle", &GameManager::yellowColor},
        AdviceCase{"Level3ShotsBought",
                   3,
                   {{keys::kTriangleShootingPowerUpgradeLevel, 1}},
                   nullptr,
                   nullptr},
        AdviceCase{"Level6NoSquare", 6, {}, "AdvicePanelSquare", &GameManager::greenColor},
        AdviceCase{
            "Level6SquareBought", 6, {{keys::kUnlockSquareShapeUnlocked, 1}}, nullptr, nullptr},
        AdviceCase{"Level11NoCircle", 11, {}, "AdvicePanelCircle", &GameManager::blueColor},
        AdviceCase{
            "Level11CircleBought", 11, {{keys::kUnlockCircleShapeUnlocked, 1}}, nullptr, nullptr},
        AdviceCase{"Level4NeverAdvises", 4, {}, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelScene, AdviceStaysUpThroughTheTutorialAndTheCountdown) {
  // Level 11 with the square but not the circle: the circle advice and tutorial 3 together.
  Start(11, {{keys::kShowTutorial3, 0}, {keys::kUnlockSquareShapeUnlocked, 1}});
  ASSERT_TRUE(Shown("ShowTutorialPanel_3"));
  EXPECT_TRUE(Shown("AdvicePanel"));
  // Time spent in the tutorial does not count towards the countdown, so the advice must not run
  // out here.
  h.Seconds(2);
  EXPECT_TRUE(Shown("AdvicePanel"));
  ASSERT_TRUE(h.Press("FromTut3_1To3_2Button"));
  // The countdown starts with this press, not with the page turn before it; the seconds below are
  // counted from here.
  ASSERT_TRUE(h.Press("FromTut3StartGameButton"));
  // The advice goes when "GO!" ends, 4 s after the start: 3.9 s is just before that, and 0.2 s
  // more is just after.
  h.Seconds(3.9);
  EXPECT_TRUE(Shown("AdvicePanel"));
  h.Seconds(0.2);
  EXPECT_FALSE(Shown("AdvicePanel"));
}

TEST_F(LevelScene, CountdownThreeTwoOneGoOneSecondEach) {
  Start(2);
  EXPECT_EQ(Text("CountdownCurrentLevelText"), "Level 2");
  const char* expected[] = {"3", "2", "1", "GO!"};
  for (int second = 0; second < 4; ++second) {
    // Sampling half a second away from each change keeps a one-frame shift from altering the
    // result.
    h.Frames(30);  // the middle of the second
    EXPECT_TRUE(Shown("CountdownText"));
    EXPECT_EQ(Text("CountdownText"), expected[second]) << second;
    EXPECT_EQ(gm().isPaused, second < 3) << second;
    EXPECT_EQ(gm().startGame, second == 3) << second;
    // The pause is lifted as "GO!" appears, but the timer is not armed until that second is over,
    // so the player can move before time starts to count.
    EXPECT_FALSE(gm().isTimerRunning);
    h.Frames(30);
  }
  // The loop ran 240 frames; the countdown closes and arms the timer in the one after, as
  // RunCountdown assumes.
  h.Frames(1);
  EXPECT_FALSE(Shown("CountdownText"));
  EXPECT_FALSE(Shown("CountdownCurrentLevelText"));
  EXPECT_TRUE(gm().isTimerRunning);
  EXPECT_FALSE(gm().isPaused);
}

TEST_F(LevelScene, CountdownPlaysItsSoundOnce) {
  // Start would throw away the sounds begun during loading, so the scene is loaded directly. With
  // no level stored it is level 1, where an unread tutorial 1 would hold the countdown back.
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.Load("Levels");
  auto sounds = h.engine().TakeSoundsStarted();
  EXPECT_EQ(Count(sounds, art::clip::kCountdown), 1);
}

TEST_F(LevelScene, LevelNameInSpanish) {
  // Set before loading, because the level name is put together while the scene starts.
  h.engine().Loc().SetLanguage("Español");
  Start(7);
  EXPECT_EQ(Text("CountdownCurrentLevelText"), "Nivel 7");
}

struct CutCase {
  int upgrade;
  float cut;  // seconds taken off
};

class MovementSpeedCut : public LevelScene, public ::testing::WithParamInterface<CutCase> {};

TEST_P(MovementSpeedCut, LowersTheLevelTimeOnce) {
  const CutCase& c = GetParam();
  // The list counts from 0, so index 9 is level 10.
  const float full = level::DefaultLevelPresets()[9].time;
  Start(10, {{keys::kPlayerMovementSpeedUpgradeLevel, c.upgrade}});
  // The cut must show in the timer and in the scene's own preset alike. Each upgrade takes 3 s:
  // with 4 upgrades a 60 s level becomes 48 s.
  EXPECT_FLOAT_EQ(gm().levelTimer, full - c.cut);
  EXPECT_FLOAT_EQ(gm().currentLevelPreset->time, full - c.cut);
  // A retry loads the tunings afresh: the cut never accumulates.
  h.Load("Levels");
  StopSpawner();
  EXPECT_FLOAT_EQ(gm().levelTimer, full - c.cut);
  RunCountdown();
  // The tolerance equals three frames, since the timer may already have run for a frame once it is
  // armed.
  EXPECT_NEAR(gm().currentTime, full - c.cut, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementSpeedCut,
                         ::testing::Values(CutCase{0, 0}, CutCase{1, 3}, CutCase{2, 6},
                                           CutCase{3, 9}, CutCase{4, 12}, CutCase{5, 15},
                                           // Out of the range 0 to 5: read as its end.
                                           CutCase{6, 15}, CutCase{-1, 0}));

TEST_F(LevelScene, MovementSpeed5OnA60SecondLevelStartsAt0045) {
  ASSERT_FLOAT_EQ(level::DefaultLevelPresets()[9].time, 60);
  Start(10, {{keys::kPlayerMovementSpeedUpgradeLevel, 5}});
  EXPECT_EQ(Text("TimerText"), "00:45");  // shown from the start, standing until the countdown ends
  // 238 frames, two short of the full countdown, so the timer must still be standing.
  h.Frames(4 * 60 - 2);
  ASSERT_FALSE(gm().isTimerRunning);
  EXPECT_EQ(Text("TimerText"), "00:45");
  // Goes on frame by frame and stops at the one that arms the timer, so that currentTime can be
  // checked before anything is taken off it.
  for (int i = 0; i < 4 && !gm().isTimerRunning; ++i) h.Frames(1);
  ASSERT_TRUE(gm().isTimerRunning);
  EXPECT_FLOAT_EQ(gm().currentTime, 45);
  EXPECT_EQ(Text("TimerText"), "00:45");
  // One frame leaves about 44.98 s, which the text cuts down to 44.
  h.Frames(1);
  EXPECT_EQ(Text("TimerText"), "00:44");
}

struct OutOfRangeCase {
  int stored;
  int played;
};

class StoredLevelWithoutTuning : public LevelScene,
                                 public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(StoredLevelWithoutTuning, PlaysTheNearestLevelAndWarns) {
  const OutOfRangeCase& c = GetParam();
  Start(c.stored, {{keys::kMaxLevelReached, 16}});
  EXPECT_EQ(GameManager::CurrentLevel, c.played);
  // Compares addresses: the current preset is an entry of the controller's own list, not a copy. A
  // stored 16 is played as 15 and so points at index 14.
  EXPECT_EQ(gm().currentLevelPreset, &gm().levelPresets[static_cast<size_t>(c.played - 1)]);
  bool warned = false;
  // Any warning that names the stored key will do; its wording is left free.
  for (const auto& line : h.engine().GetLog().Lines()) {
    warned = warned || (line.level == platform::LogLevel::Warning &&
                        line.text.find("SelectedLevel") != std::string::npos);
  }
  EXPECT_TRUE(warned);
  // The replacement level must also be playable, not merely selected.
  RunCountdown();
  EXPECT_TRUE(gm().isTimerRunning);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredLevelWithoutTuning,
                         ::testing::Values(OutOfRangeCase{16, 15}, OutOfRangeCase{0, 1},
                                           OutOfRangeCase{-3, 1}, OutOfRangeCase{999, 15}));

TEST_F(LevelScene, OneControllerPerScene) {
  Start(2);
  GameManager* first = GameManager::Instance.Get();
  ASSERT_NE(first, nullptr);
  // A second controller created in the same scene gives way and destroys its own object.
  auto& extra = h.scene().CreateObject("ExtraController");
  extra.AddComponent<GameManager>();
  // Gives the extra controller time to start, give way and have its object removed.
  h.Frames(2);
  EXPECT_EQ(GameManager::Instance.Get(), first);
  EXPECT_EQ(h.Find("ExtraController"), nullptr);
  // A reload registers the new scene's controller.
  h.Load("Levels");
  EXPECT_NE(GameManager::Instance.Get(), nullptr);
  // The registered controller must be the one on the object in the current scene. Comparing with
  // the old pointer would prove little, as a new object may reuse its address.
  EXPECT_EQ(&GameManager::Instance.Get()->Object(), h.Find("GameManager"));
}

}  // namespace
}  // namespace level_tests
