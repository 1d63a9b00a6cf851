// The four advert placements and their initialiser in the level scene, driven by a scripted
// advertising service that answers only when the test says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "services/ads_initializer.h"

namespace services_test {
namespace {

using platform::AdsShowCompletionState;

TEST(AdsInitializer, InitialisesOnceAndLoadsTheFourPlacementsInOrder) {
  LevelScene level;
  level.Start();
  auto& ads = level.Ads();
  auto* init = level.h.Get<services::AdsInitializer>("AdsInitializer");
  ASSERT_NE(init, nullptr);
  // At creation and again at scene start, the service still reporting itself not initialised.
  EXPECT_EQ(ads.InitializeCalls(), 2);
  EXPECT_EQ(init->_gameId, init->_androidGameId);
  EXPECT_FALSE(init->_gameId.empty());
  EXPECT_EQ(ads.GameId(), init->_androidGameId);
  EXPECT_TRUE(ads.TestMode());
  const std::vector<std::string> order = {"Gameover", "Winning", "Android_Rewarded",
                                          "rewardedVideo"};
  EXPECT_EQ(ads.LoadOrder(), order);

  // Initialisation reported: the four loads once more, in the same order.
  ads.ReportInitializationComplete();
  level.h.Frames(1);
  std::vector<std::string> twice = order;
  twice.insert(twice.end(), order.begin(), order.end());
  EXPECT_EQ(ads.LoadOrder(), twice);

  // A later load of the scene finds the service initialised: only the loads at creation.
  level.Start();
  EXPECT_EQ(level.Ads().InitializeCalls(), 2);
  std::vector<std::string> thrice = twice;
  thrice.insert(thrice.end(), order.begin(), order.end());
  EXPECT_EQ(level.Ads().LoadOrder(), thrice);
}

TEST(AdsInitializer, InitialisationFailureWritesOneLogLine) {
  LevelScene level;
  level.Start();
  level.h.engine().GetLog().Take();
  level.Ads().ReportInitializationFailed(platform::AdsInitializationError::InternalError,
                                         "no network");
  level.h.Frames(1);
  const auto lines = level.h.engine().GetLog().Take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("INTERNAL_ERROR - no network"), std::string::npos) << lines[0].text;
}

TEST(Placements, WaitUntilLoadedThenRegisterOneHandlerPerLoadedReport) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.object);
    LevelScene level;
    level.Start();
    auto& button = level.ButtonOf(c);
    auto& placement = level.PlacementOf(c);
    EXPECT_EQ(placement._androidAdUnitId, c.unit);
    EXPECT_EQ(placement.AdUnitId(), c.unit);

    // Waiting: clickable, but a press reaches no handler.
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(button.CodeHandlerCount(), 0);
    button.Click();
    level.h.Frames(1);
    EXPECT_EQ(level.Ads().ShowRequests(c.unit), 0);

    // A report for another ad unit changes nothing.
    level.Ads().ReportLoaded(c.unit, "SomeOtherUnit");
    level.h.Frames(1);
    EXPECT_EQ(button.CodeHandlerCount(), 0);

    // Ready, and each further loaded report registers ShowAd once more.
    level.Loaded(c);
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(button.CodeHandlerCount(), 1);
    level.Loaded(c);
    EXPECT_EQ(button.CodeHandlerCount(), 2);
    EXPECT_EQ(placement.HandlersAdded(), 2);

    // Showing: one press runs every registration; the button is no longer clickable.
    button.Click();
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(level.Ads().ShowRequests(c.unit), 2);
  }
}

struct Outcome {
  const char* name;
  AdsShowCompletionState state;
  bool showFailure;  // a show-failed report instead of a completion
  bool rewarded;
};

const Outcome kOutcomes[] = {
    {"completed", AdsShowCompletionState::Completed, false, true},
    {"skipped", AdsShowCompletionState::Skipped, false, false},
    {"undetermined", AdsShowCompletionState::Unknown, false, false},
    {"show failed", AdsShowCompletionState::Unknown, true, false},
};

TEST(Placements, AShowingRewardsOnlyWhenWatchedToTheEnd) {
  for (const PlacementCase& c : kPlacements) {
    for (const Outcome& o : kOutcomes) {
      SCOPED_TRACE(std::string(c.object) + ", " + o.name);
      LevelScene level;
      level.Start();
      level.h.Seconds(4);  // past the countdown
      if (c.continues) level.FailAfterTwentySeconds();
      auto& gm = level.Gm();
      auto& button = level.ButtonOf(c);
      const int coinsBefore = gm.coins;
      const int storedBefore = level.StoredCoins();
      level.Loaded(c);
      const int loadsBefore = level.Ads().LoadRequests(c.unit);
      button.Click();
      level.h.engine().GetLog().Take();
      if (o.showFailure) {
        level.Ads().ReportShowFailure(c.unit, platform::AdsShowError::NotReady, "not loaded");
      } else {
        level.Ads().ReportShowComplete(c.unit, o.state);
      }
      level.h.Frames(1);

      // Rewarded: hidden. Spent: visible and not clickable.
      EXPECT_EQ(button.Object().ActiveSelf(), !o.rewarded);
      EXPECT_FALSE(button.interactable);
      const int paid = (o.rewarded && !c.continues) ? 100 : 0;
      EXPECT_EQ(gm.coins, coinsBefore + paid);
      EXPECT_EQ(level.StoredCoins(), storedBefore + paid);
      EXPECT_EQ(level.CoinsLabel(), std::to_string(coinsBefore + paid));
      if (c.continues) {
        EXPECT_EQ(gm.isGameOver, !o.rewarded);
        EXPECT_EQ(gm.continuePanel->ActiveSelf(), !o.rewarded);
      }
      // Only the pause placement loads again, after every completion report.
      const bool reloaded = c.reloads && !o.showFailure;
      EXPECT_EQ(level.Ads().LoadRequests(c.unit), loadsBefore + (reloaded ? 1 : 0));
      if (o.showFailure) {
        EXPECT_TRUE(level.h.engine().GetLog().Contains(std::string("Error showing Ad Unit ") +
                                                       c.unit + ": NOT_READY - not loaded"));
      }
    }
  }
}

TEST(Placements, ACompletionReportForAnotherIdentifierGrantsNothing) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.object);
    LevelScene level;
    level.Start();
    level.h.Seconds(4);
    if (c.continues) level.FailAfterTwentySeconds();
    auto& button = level.ButtonOf(c);
    const int coins = level.Gm().coins;
    level.Loaded(c);
    button.Click();
    level.Ads().ReportShowComplete(c.unit, AdsShowCompletionState::Completed, "SomeOtherUnit");
    level.h.Frames(1);
    EXPECT_TRUE(button.Object().ActiveSelf());
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(level.Gm().coins, coins);
    EXPECT_EQ(level.Gm().isGameOver, c.continues);
  }
}

TEST(Placements, OneShowingPaysOnceHoweverOftenItIsReported) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.object);
    LevelScene level;
    level.Start();
    level.h.Seconds(4);
    if (c.continues) level.FailAfterTwentySeconds();
    auto& gm = level.Gm();
    const int coins = gm.coins;
    level.Loaded(c);
    level.Loaded(c);  // two registrations: one press asks for two showings
    level.ButtonOf(c).Click();
    level.Ads().ReportShowComplete(c.unit, AdsShowCompletionState::Completed);
    level.h.Frames(1);
    if (c.continues) {
      EXPECT_FALSE(gm.isGameOver);
      level.h.Seconds(4);  // the continue countdown runs out and play resumes
      ASSERT_FALSE(gm.isPaused);
    }
    level.Ads().ReportShowComplete(c.unit, AdsShowCompletionState::Completed);
    level.h.Frames(1);
    EXPECT_EQ(gm.coins, coins + (c.continues ? 0 : 100));
    // A second continue would have paused the level for another countdown.
    EXPECT_FALSE(gm.isPaused);
  }
}

TEST(Placements, LoadFailureWritesTheLogLineAndLeavesTheButtonWaiting) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.object);
    LevelScene level;
    level.Start();
    level.h.engine().GetLog().Take();
    level.Ads().ReportLoadFailed(c.unit, platform::AdsLoadError::NoFill, "nothing to show");
    level.h.Frames(1);
    EXPECT_TRUE(level.h.engine().GetLog().Contains(std::string("Error loading Ad Unit ") + c.unit +
                                                   ": NO_FILL - nothing to show"));
    EXPECT_TRUE(level.ButtonOf(c).interactable);
    EXPECT_EQ(level.ButtonOf(c).CodeHandlerCount(), 0);
  }
}

TEST(PauseAd, LoadsAgainAfterEveryShowingAndASkippedOneBecomesClickableAgain) {
  const PlacementCase& pause = kPlacements[2];
  LevelScene level;
  level.Start();
  level.h.Seconds(4);
  level.Gm().PauseOn();
  level.h.Frames(1);
  auto& button = level.ButtonOf(pause);
  level.Loaded(pause);
  ASSERT_TRUE(level.h.Press(pause.button));
  level.Ads().ReportShowComplete(pause.unit, AdsShowCompletionState::Skipped);
  level.h.Frames(1);
  EXPECT_FALSE(button.interactable);
  level.Loaded(pause);  // the reload's report
  EXPECT_TRUE(button.interactable);

  // Watched this time: paid, hidden, and loaded again behind the hidden button.
  const int coins = level.Gm().coins;
  ASSERT_TRUE(level.h.Press(pause.button));
  level.Ads().ReportShowComplete(pause.unit, AdsShowCompletionState::Completed);
  level.h.Frames(1);
  EXPECT_EQ(level.Gm().coins, coins + 100);
  EXPECT_FALSE(button.Object().ActiveSelf());
  level.Loaded(pause);
  EXPECT_FALSE(button.Object().ActiveSelf());
  EXPECT_TRUE(button.interactable);
}

TEST(Placements, DestroyingAPlacementRemovesOnlyTheHandlersItAdded) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.object);
    LevelScene level;
    level.Start();
    auto& button = level.ButtonOf(c);
    int sceneClicks = 0;
    button.BindInScene([&sceneClicks] { ++sceneClicks; });
    level.Loaded(c);
    level.Loaded(c);
    ASSERT_EQ(button.HandlerCount(), 3);
    level.h.scene().Destroy(*level.h.Find(c.object));
    level.h.Frames(1);
    EXPECT_EQ(button.CodeHandlerCount(), 0);
    EXPECT_EQ(button.HandlerCount(), 1);
    button.Click();
    EXPECT_EQ(sceneClicks, 1);
    EXPECT_EQ(level.Ads().ShowRequests(c.unit), 0);
  }
}

TEST(Placements, ReloadingTheSceneStartsAfreshAndLateReportsAreDropped) {
  LevelScene level;
  level.Start();
  for (const PlacementCase& c : kPlacements) level.Loaded(c);
  level.Ads().ReportLoaded(kPlacements[1].unit);  // still on its way when the scene goes
  level.Start();
  level.h.Frames(2);
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.object);
    EXPECT_TRUE(level.ButtonOf(c).interactable);
    EXPECT_EQ(level.ButtonOf(c).CodeHandlerCount(), 0);
    EXPECT_EQ(level.PlacementOf(c).HandlersAdded(), 0);
  }
}

// The scripted outcomes that `--ads` selects, end to end through the scene.
TEST(ScriptedAds, TheOutcomeOptionDrivesTheWholeRoad) {
  struct Case {
    const char* ads;
    bool loads;
    bool paid;
  };
  for (const Case& k :
       {Case{"complete", true, true}, Case{"skip", true, false}, Case{"fail", false, false}}) {
    SCOPED_TRACE(k.ads);
    LevelScene level(k.ads);
    level.Start();
    level.h.Seconds(4);
    for (const PlacementCase& c : kPlacements) {
      EXPECT_EQ(level.ButtonOf(c).CodeHandlerCount(), k.loads ? 1 : 0) << c.object;
      if (!k.loads) {
        EXPECT_TRUE(level.h.engine().GetLog().Contains(std::string("Error loading Ad Unit ") +
                                                       c.unit + ": "))
            << c.object;
      }
    }
    level.Gm().PauseOn();
    level.h.Frames(1);
    const int coins = level.Gm().coins;
    ASSERT_TRUE(level.h.Press("PauseAdButton"));
    level.h.Frames(3);
    EXPECT_EQ(level.Gm().coins, coins + (k.paid ? 100 : 0));
    if (k.ads == std::string("skip")) {
      // The reload has reported by now: clickable again.
      EXPECT_TRUE(level.h.Get<platform::Button>("PauseAdButton")->interactable);
    }
  }
}

TEST(ContinueAd, AWatchedAdvertContinuesTheFailedLevelOnce) {
  LevelScene level("complete");
  level.Start();
  level.h.Seconds(4);
  level.FailAfterTwentySeconds();
  auto& gm = level.Gm();
  ASSERT_TRUE(gm.continuePanel->ActiveSelf());
  ASSERT_TRUE(level.h.Press("ContinueAdButton"));
  level.h.Frames(2);
  EXPECT_FALSE(gm.continuePanel->ActiveSelf());
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_TRUE(gm.player->ActiveSelf());
  EXPECT_FALSE(level.h.Find("ContinueAdButton")->ActiveSelf());
  level.h.Seconds(4);
  EXPECT_FALSE(gm.isPaused);

  // The offer is made once per level: the next failure goes to the game-over tally.
  gm.GameOver();
  level.h.Frames(1);
  EXPECT_FALSE(gm.continuePanel->ActiveSelf());
  EXPECT_TRUE(gm.gameOverPanel->ActiveSelf());
}

}  // namespace
}  // namespace services_test
