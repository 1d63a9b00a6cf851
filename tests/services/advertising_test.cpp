// The advertising layer: the service model's reports, the test advert overlay, and the overlay
// over the running level scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/ads.h"
#include "platform/draw_list.h"
#include "platform/notifications.h"
#include "platform/permissions.h"
#include "platform/test_advert.h"

namespace services_test {
namespace {

using platform::AdsShowCompletionState;

// Every report it hears, as "kind id detail".
struct Recorder : platform::AdsInitializationListener,
                  platform::AdsLoadListener,
                  platform::AdsShowListener {
  // All three kinds of report go into one list, so a test checks their order across kinds as well
  // as their content. A completed showing of "Winning" is kept as "complete Winning COMPLETED".
  std::vector<std::string> heard;
  void OnInitializationComplete() override { heard.push_back("init complete"); }
  // The free-text message is dropped here and in the other failure reports, so tests depend on the
  // error's name and not on its wording.
  void OnInitializationFailed(platform::AdsInitializationError e, const std::string&) override {
    heard.push_back(std::string("init failed ") + platform::ErrorName(e));
  }
  void OnAdLoaded(const std::string& id) override { heard.push_back("loaded " + id); }
  void OnAdFailedToLoad(const std::string& id, platform::AdsLoadError e,
                        const std::string&) override {
    heard.push_back("load failed " + id + " " + platform::ErrorName(e));
  }
  void OnShowFailure(const std::string& id, platform::AdsShowError e, const std::string&) override {
    heard.push_back("show failed " + id + " " + platform::ErrorName(e));
  }
  void OnShowStart(const std::string& id) override { heard.push_back("start " + id); }
  void OnShowClick(const std::string& id) override { heard.push_back("click " + id); }
  void OnShowComplete(const std::string& id, AdsShowCompletionState s) override {
    heard.push_back("complete " + id + " " + platform::StateName(s));
  }
};

// Drives a scripted service by hand: a test makes a request, runs engine frames, then compares
// what the recorder heard. The services are locals of the tests, so they are gone before the
// harness whose engine they use.
class ScriptedService : public ::testing::Test {
 protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) h.engine().RunFrame({}, 1.0 / 60.0);
  }
  // Takes the reports and empties the list, so each check sees only what arrived since the last
  // one.
  std::vector<std::string> Heard() {
    auto out = rec.heard;
    rec.heard.clear();
    return out;
  }
  testing_support::Harness h;
  Recorder rec;
};

TEST_F(ScriptedService, ReportsArriveOnLaterFramesNeverInsideTheRequest) {
  platform::ScriptedAdvertising ads(h.engine(), platform::AdScript::Complete);
  ads.Initialize("game", true, &rec);
  // Initialisation is still pending here, yet the load is accepted and waits its turn: the first
  // frame reports the initialisation and the second the load. With no Initialize() at all, a load
  // fails, as the next test shows.
  ads.Load("Winning", &rec);
  ads.Load("Winning", &rec);  // asked twice while pending: one report
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_FALSE(ads.IsInitialized());
  Run(1);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_EQ(Heard(), std::vector<std::string>{"init complete"});
  Run(1);
  EXPECT_EQ(Heard(), std::vector<std::string>{"loaded Winning"});
  ads.Show("Winning", &rec);
  EXPECT_TRUE(rec.heard.empty());
  Run(1);
  // The start and the end of a scripted showing arrive in the same frame, in this order.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"start Winning", "complete Winning COMPLETED"}));
}

TEST_F(ScriptedService, RequestsThatCannotBeServedFail) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the cases' lambdas capture nothing. The service
    // and the recorder are handed in.
    void (*act)(platform::ScriptedAdvertising&, Recorder&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"load before initialising",
       [](platform::ScriptedAdvertising& a, Recorder& r) { a.Load("Gameover", &r); },
       {"load failed Gameover INITIALIZE_FAILED"}},
      {"show before initialising",
       [](platform::ScriptedAdvertising& a, Recorder& r) { a.Show("Gameover", &r); },
       {"show failed Gameover NOT_INITIALIZED"}},
      {"empty game identifier",
       [](platform::ScriptedAdvertising& a, Recorder& r) { a.Initialize("", false, &r); },
       {"init failed INVALID_ARGUMENT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new service, so no initialisation carries over from the case before.
    platform::ScriptedAdvertising ads(h.engine(), platform::AdScript::Complete);
    c.act(ads, rec);
    Run(1);
    EXPECT_EQ(Heard(), c.expected);
  }

  platform::ScriptedAdvertising ads(h.engine(), platform::AdScript::Complete);
  ads.Initialize("game", true, &rec);
  Run(1);
  // Throws away the initialisation report so that the next comparison holds only the showing's
  // result.
  Heard();
  ads.Show("Gameover", &rec);  // never loaded
  Run(1);
  EXPECT_EQ(Heard(), std::vector<std::string>{"show failed Gameover NOT_READY"});
  ads.Load("Gameover", &rec);
  Run(1);
  ads.Show("Gameover", &rec);
  // The first Show() uses up the loaded advert, so this one is refused in the same frame with
  // NOT_READY. The list checked below also holds the report of the load, which was not collected
  // earlier.
  ads.Show("Gameover", &rec);  // a loaded advert shows once
  Run(1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"loaded Gameover", "start Gameover",
                                               "complete Gameover COMPLETED",
                                               "show failed Gameover NOT_READY"}));
}

TEST_F(ScriptedService, ScriptsDecideLoadsAndShowings) {
  struct Case {
    platform::AdScript script;
    std::vector<std::string> expected;
  };
  // Under Fail the load itself finds no advert, so the showing that follows has nothing ready and
  // fails too. Under Skip the load succeeds and only the end of the showing differs.
  const Case cases[] = {
      {platform::AdScript::Skip, {"loaded Winning", "start Winning", "complete Winning SKIPPED"}},
      {platform::AdScript::Fail, {"load failed Winning NO_FILL", "show failed Winning NOT_READY"}},
  };
  for (const Case& c : cases) {
    platform::ScriptedAdvertising ads(h.engine(), c.script);
    ads.Initialize("game", true, &rec);
    Run(1);
    Heard();
    ads.Load("Winning", &rec);
    Run(1);
    ads.Show("Winning", &rec);
    Run(1);
    EXPECT_EQ(Heard(), c.expected);
  }
  platform::AdScript parsed;
  for (const char* text : {"complete", "skip", "fail", "none"}) {
    EXPECT_TRUE(platform::ParseAdScript(text, parsed)) << text;
  }
  // "window" is an advert mode but not a script, so the parser must refuse it; the mode test at
  // the end of the file shows it choosing another service. Names are also matched by exact case.
  EXPECT_FALSE(platform::ParseAdScript("window", parsed));
  EXPECT_FALSE(platform::ParseAdScript("Complete", parsed));
}

TEST_F(ScriptedService, AReportToAListenerThatIsGoneIsDropped) {
  platform::ScriptedAdvertising ads(h.engine(), platform::AdScript::Complete);
  auto life = std::make_shared<platform::LifeToken>();
  ads.Initialize("game", true,
                 platform::ListenerRef<platform::AdsInitializationListener>(&rec, life));
  // The listener's life ends after the request and before the first frame that could report. The
  // service must check the token when it delivers: the report is dropped, but the initialisation
  // still completes.
  life->alive = false;
  Run(2);
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_TRUE(ads.IsInitialized());
}

// ---- The test advert --------------------------------------------------------------------------

platform::FrameInput Touch(platform::TouchPhase phase, platform::Vec2 at) {
  // Each call makes one frame's input with a single touch. The same leading 1 every time lets a
  // Began in one frame and an Ended in a later one count as one finger.
  platform::FrameInput in;
  in.AddTouch({1, phase, at});
  return in;
}

// Reads the overlay through what it draws rather than its state. The texts are copied into
// strings, so they outlive the local draw list.
std::vector<std::string> Texts(platform::TestAdvertOverlay& overlay) {
  platform::DrawList list;
  overlay.Draw(list, 1080, 1920);
  std::vector<std::string> out;
  for (const auto& cmd : list.Commands()) {
    if (cmd.kind == platform::DrawKind::Text) out.emplace_back(list.TextOf(cmd));
  }
  return out;
}

// Matches whole texts only, so looking for "5" isn't satisfied by a longer text that contains a 5.
bool Has(const std::vector<std::string>& texts, const std::string& t) {
  for (const auto& s : texts) {
    if (s == t) return true;
  }
  return false;
}

TEST(TestAdvertOverlay, SkipDuringTheCountdownCloseAfterIt) {
  struct Case {
    const char* what;
    float watched;  // seconds before the press
    bool escape;    // the key instead of the button
    AdsShowCompletionState expected;
  };
  const Case cases[] = {
      {"skip button at once", 0.0f, false, AdsShowCompletionState::Skipped},
      {"skip button near the end", 4.9f, false, AdsShowCompletionState::Skipped},
      {"Escape during the countdown", 2.0f, true, AdsShowCompletionState::Skipped},
      {"close button after the countdown", 5.0f, false, AdsShowCompletionState::Completed},
      {"Escape after the countdown", 6.0f, true, AdsShowCompletionState::Completed},
  };
  const platform::Rect button = platform::TestAdvertOverlay::ButtonRect(1080, 1920);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::TestAdvertOverlay overlay;
    // A list rather than a single value, so that a callback made twice would show.
    std::vector<AdsShowCompletionState> ended;
    overlay.Start("Winning", [&ended](AdsShowCompletionState s) { ended.push_back(s); });
    ASSERT_TRUE(overlay.Active());
    for (float t = 0; t + 0.05f < c.watched; t += 0.1f) overlay.Update({}, 0.1f);
    overlay.Update({}, c.watched > 0 ? 0.1f : 0.0f);
    if (c.escape) {
      platform::FrameInput in;
      in.PressKey(platform::Key::Escape);
      // The key ends the advert as it is pressed, while the button waits for the release. A time
      // step of 0 keeps the press itself from moving the countdown on.
      overlay.Update(in, 0);
    } else {
      overlay.Update(Touch(platform::TouchPhase::Began, button.center), 0);
      EXPECT_TRUE(ended.empty());  // a press ends on release
      overlay.Update(Touch(platform::TouchPhase::Ended, button.center), 0);
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], c.expected);
    EXPECT_FALSE(overlay.Active());
    // A late release on a finished overlay must not call back again: each Start() gives one
    // ending.
    overlay.Update(Touch(platform::TouchPhase::Ended, button.center), 0);
    EXPECT_EQ(ended.size(), 1u);
  }
}

TEST(TestAdvertOverlay, PressesOffTheButtonDoNothing) {
  const platform::Rect button = platform::TestAdvertOverlay::ButtonRect(1080, 1920);
  // Four half heights from the button's centre, so three beyond its edge.
  const platform::Vec2 off{button.center.x, button.center.y + 4 * button.half.y};
  platform::TestAdvertOverlay overlay;
  int ended = 0;
  overlay.Start("Winning", [&ended](AdsShowCompletionState) { ++ended; });
  // Three gestures follow: wholly off the button, begun off it and released on it, and begun on it
  // and released off it. A press counts only when both its ends are on the button.
  overlay.Update(Touch(platform::TouchPhase::Began, off), 0);
  overlay.Update(Touch(platform::TouchPhase::Ended, off), 0);
  overlay.Update(Touch(platform::TouchPhase::Began, off), 0);
  overlay.Update(Touch(platform::TouchPhase::Ended, button.center), 0);  // dragged onto it
  overlay.Update(Touch(platform::TouchPhase::Began, button.center), 0);
  overlay.Update(Touch(platform::TouchPhase::Ended, off), 0);  // dragged off it
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(overlay.Active());
}

TEST(TestAdvertOverlay, IsMarkedAsATestAdvertAndCountsDownFromFive) {
  platform::TestAdvertOverlay overlay;
  overlay.Start("Gameover", [](AdsShowCompletionState) {});
  auto texts = Texts(overlay);
  EXPECT_TRUE(Has(texts, "Test advert"));
  EXPECT_TRUE(Has(texts, "5"));
  EXPECT_TRUE(Has(texts, "Skip"));
  EXPECT_FALSE(Has(texts, "Close"));
  // The countdown shows whole seconds rounded up: with 0.5 left it still reads "1" and offers
  // Skip. The next half second brings it to exactly 5, and Close takes Skip's place.
  overlay.Update({}, 4.5f);
  texts = Texts(overlay);
  EXPECT_TRUE(Has(texts, "1"));
  EXPECT_TRUE(Has(texts, "Skip"));
  overlay.Update({}, 0.5f);
  texts = Texts(overlay);
  EXPECT_TRUE(Has(texts, "Test advert"));
  EXPECT_TRUE(Has(texts, "Close"));
  EXPECT_FALSE(Has(texts, "Skip"));
  EXPECT_TRUE(overlay.CanClose());
}

// ---- Over the level scene ---------------------------------------------------------------------

// The level scene with the real test advert; the winning placement is shown from code while the
// level runs, so that the test can see the scene stand still under it.
class OverlayOverLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    level.Start();
    level.h.Seconds(4);  // initialised, loaded, past the countdown
    // Stops the test here unless the winning button has its one handler added from code and the
    // level is running, since the tests below start from that state.
    ASSERT_EQ(level.ButtonOf(winning).CodeHandlerCount(), 1);
    ASSERT_FALSE(level.Gm().isPaused);
  }
  platform::FrameInput At(platform::TouchPhase phase) {
    auto& e = level.h.engine();
    // The button is placed from the engine's own screen size, not the 1080 by 1920 used in the
    // overlay tests above.
    const platform::Rect b =
        platform::TestAdvertOverlay::ButtonRect(e.ScreenWidth(), e.ScreenHeight());
    return Touch(phase, b.center);
  }
  // Press and release need a frame each, because the button acts on release. The third frame lets
  // the placement hear the result before the caller checks coins.
  void PressOverlayButton() {
    level.h.Frames(1, At(platform::TouchPhase::Began));
    level.h.Frames(1, At(platform::TouchPhase::Ended));
    level.h.Frames(1);  // the report arrives
  }
  const PlacementCase& winning = kPlacements[3];
  LevelScene level{"window"};
};

TEST_F(OverlayOverLevel, TheSceneStandsStillWhileTheAdvertIsUpAndAWatchedOnePays) {
  auto& gm = level.Gm();
  const int coins = gm.coins;
  level.PlacementOf(winning).ShowAd();
  // The overlay comes up on the frame after the request, so the level's clock is read only after
  // this one. Read earlier, it could include a frame in which the scene still ran.
  level.h.Frames(1);
  ASSERT_TRUE(level.h.engine().OverlayActive());
  const float timeLeft = gm.currentTime;
  const double sceneTime = level.h.engine().Time().time;
  // Longer than the five-second countdown, so the advert counts as watched. It must still be up,
  // since it does not close by itself.
  level.h.Seconds(5.2);
  EXPECT_TRUE(level.h.engine().OverlayActive());
  // Exact equality is meant: while the overlay is up, the scene's time may not move at all.
  EXPECT_EQ(gm.currentTime, timeLeft);
  EXPECT_EQ(level.h.engine().Time().time, sceneTime);
  // A press meant for the scene's pause button goes nowhere while the advert is up.
  level.h.Key(platform::Key::Escape);  // closes the advert instead: it was watched
  level.h.Frames(1);
  EXPECT_FALSE(level.h.engine().OverlayActive());
  // The same Escape must not also reach the level and pause it.
  EXPECT_FALSE(gm.isPaused);
  EXPECT_EQ(gm.coins, coins + 100);
  EXPECT_FALSE(level.ButtonOf(winning).Object().ActiveSelf());
  level.h.Seconds(1);
  EXPECT_LT(gm.currentTime, timeLeft);  // the level runs on
}

TEST_F(OverlayOverLevel, TheCloseButtonCompletesAndTheSkipButtonGrantsNothing) {
  struct Case {
    double watched;
    int paid;
  };
  for (const Case& c : {Case{1.0, 0}, Case{5.5, 100}}) {
    SCOPED_TRACE(c.watched);
    auto& button = level.ButtonOf(winning);
    // A paid showing hides the button, so each round switches it on again and reads the coins
    // afresh. The rounds then don't depend on each other's outcome.
    button.Object().SetActive(true);
    const int coins = level.Gm().coins;
    // A showing uses up its advert, so a new one is loaded for each round, with four frames for
    // its report to arrive.
    level.PlacementOf(winning).LoadAd();
    level.h.Frames(4);
    level.PlacementOf(winning).ShowAd();
    level.h.Frames(1);
    ASSERT_TRUE(level.h.engine().OverlayActive());
    level.h.Seconds(c.watched);
    PressOverlayButton();
    EXPECT_FALSE(level.h.engine().OverlayActive());
    EXPECT_EQ(level.Gm().coins, coins + c.paid);
    // The button goes away only with the reward, so a skipped advert leaves it there to be tried
    // again.
    EXPECT_EQ(button.Object().ActiveSelf(), c.paid == 0);
  }
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

TEST(InstallServices, TheAdvertModeChoosesTheService) {
  struct Case {
    const char* mode;
    bool window;
    bool error;
  };
  // "sometimes" stands for any unknown mode: it still gets a scripted service, so the game is
  // never without one, and the log names the bad mode.
  for (const Case& c : {Case{"window", true, false}, Case{"complete", false, false},
                        Case{"none", false, false}, Case{"sometimes", false, true}}) {
    SCOPED_TRACE(c.mode);
    testing_support::Harness h(Options(c.mode));
    auto* ads = h.engine().Service<platform::Advertising>();
    ASSERT_NE(ads, nullptr);
    // The engine hands out the interface, so the concrete type is found by cast. Checking both
    // casts shows that exactly one of the two kinds was installed.
    EXPECT_EQ(dynamic_cast<platform::LocalAdvertising*>(ads) != nullptr, c.window);
    EXPECT_EQ(dynamic_cast<platform::ScriptedAdvertising*>(ads) != nullptr, !c.window);
    EXPECT_EQ(h.engine().GetLog().Contains("Unknown advert mode \"sometimes\""), c.error);
    // The remaining services must be there whatever the advert mode, the unknown one included, and
    // the notification permission counts as granted.
    EXPECT_NE(h.engine().Service<platform::Notifications>(), nullptr);
    EXPECT_NE(h.engine().Service<platform::Clock>(), nullptr);
    auto* permissions = h.engine().Service<platform::Permissions>();
    ASSERT_NE(permissions, nullptr);
    EXPECT_TRUE(permissions->HasUserAuthorizedPermission("android.permission.POST_NOTIFICATIONS"));
  }
}

}  // namespace
}  // namespace services_test
