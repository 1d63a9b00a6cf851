// The menu controller in the real "Menu" scene: start-up, first run, return from a level, panel
// fades, counters, volumes, language, Escape, plain actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "menus/menu_fixture.h"
#include "platform/localisation.h"
#include "progress/keys.h"

namespace {

namespace pk = progress::keys;
using menu_testing::kAboutPanel;
using menu_testing::kLevelsPanel;
using menu_testing::kMainPanel;
using menu_testing::kMarketPanel;
using menu_testing::kOptionsPanel;
using menu_testing::kTransitionSeconds;
using menu_testing::MenuScene;

// Only `panel` is shown, at full opacity.
void ExpectOnlyPanel(MenuScene& m, const char* panel) {
  // Names are compared as strings, since two pointers to equal text may differ. The other panels
  // are checked only for being hidden; what opacity they keep is not looked at here.
  for (const char* p : menu_testing::kPanels) {
    EXPECT_EQ(m.Shown(p), std::string(p) == panel) << p;
  }
  EXPECT_FLOAT_EQ(m.Opacity(panel), 1.0f) << panel;
}

// With no keys stored, each value must come from a default: music 0.2, effects 1, counters 0,
// level 1 alone open.
TEST(MenuStartUp, EmptyStoreOpensTheMainPanelWithDefaults) {
  MenuScene m;
  // Set before the load, so the 1 expected afterwards can only come from the menu's own start-up.
  // Left at 0, the panel fades would never advance.
  m.h.engine().Time().timeScale = 0;  // as a paused level leaves it
  m.Load();
  EXPECT_FLOAT_EQ(m.h.engine().Time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(m.Component<platform::Slider>("MusicSlider")->Value(), 0.2f);
  EXPECT_FLOAT_EQ(m.Component<platform::Slider>("EffectsSlider")->Value(), 1.0f);
  EXPECT_FLOAT_EQ(m.Component<platform::AudioSource>("MainCamera")->Volume(), 0.2f);
  EXPECT_FLOAT_EQ(m.Component<platform::AudioSource>("UiManager")->Volume(), 1.0f);
  EXPECT_EQ(m.Text("MenuPanelCanvas/CoinsText"), "0");
  EXPECT_EQ(m.Text("TriangleShoots"), "0");
  EXPECT_EQ(m.Text("SquareShieldHits"), "0");
  EXPECT_EQ(m.Text("CircleImitationTime"), "0");
  ExpectOnlyPanel(m, kMainPanel);
  EXPECT_TRUE(m.Interactable("LevelButton1"));
  // The level buttons count from 1. With no progress stored, 2 to 15 must be locked.
  for (int level = 2; level <= 15; ++level) {
    EXPECT_FALSE(m.Interactable("LevelButton" + std::to_string(level))) << level;
  }
  EXPECT_EQ(m.Int(pk::kFirstTimePlaying), 1);
  // -999 is what the fixture returns for a key that is not in the store, so this tells "absent"
  // from a stored 0.
  EXPECT_EQ(m.Int(pk::kMenuMethod), -999) << "a plain start writes no \"MenuMethod\"";
  EXPECT_EQ(m.h.engine().Loc().CurrentLanguage(), "English");
  EXPECT_EQ(m.Component<platform::Dropdown>("LanguageDropdown")->Value(), 0);
  EXPECT_EQ(m.Text("MenuToLevelsButton/Caption"), "Play");
  // The sliders' change handlers store what they were set to.
  EXPECT_FLOAT_EQ(m.h.store().GetFloat(pk::kMusicVolume, -1), 0.2f);
  EXPECT_FLOAT_EQ(m.h.store().GetFloat(pk::kEffectsVolume, -1), 1.0f);
  // The shared instance must be the controller of the loaded scene, as other code reaches it
  // through this pointer.
  EXPECT_EQ(menus::UiManager::Instance.Get(), &m.Ui());
}

TEST(MenuStartUp, StoredProgressFillsLabelsAndCounters) {
  MenuScene m;
  // Level 5 must show as 10, 10 and 15: the labels hold a value worked out from the upgrade level,
  // not the level itself.
  m.Load({{pk::kCoins, 1234},
          {pk::kTriangleShootingPowerUpgradeLevel, 5},
          {pk::kSquareShieldPowerUpgradeLevel, 5},
          {pk::kCircleImitationPowerUpgradeLevel, 5}});
  m.h.store().SetFloat(pk::kMusicVolume, 0.5f);
  EXPECT_EQ(m.Text("MenuPanelCanvas/CoinsText"), "1234");
  EXPECT_EQ(m.Text("TriangleShoots"), "10");
  EXPECT_EQ(m.Text("SquareShieldHits"), "10");
  EXPECT_EQ(m.Text("CircleImitationTime"), "15");
}

TEST(MenuStartUp, CountersFollowTheStoreInTheFrameAfterAPurchase) {
  MenuScene m;
  // Coins, reached level and unlock flags are set so that the three purchases go through. Each
  // upgrade starts at 4 and ends at 5, which moves the triangle counter from 8 to 10.
  m.Load({{pk::kCoins, 1000},
          {pk::kMaxLevelReached, 16},
          {pk::kTriangleShootingPowerUpgradeLevel, 4},
          {pk::kUnlockSquareShapeUnlocked, 1},
          {pk::kSquareShieldPowerUpgradeLevel, 4},
          {pk::kUnlockCircleShapeUnlocked, 1},
          {pk::kCircleImitationPowerUpgradeLevel, 4}});
  EXPECT_EQ(m.Text("TriangleShoots"), "8");
  m.Shop().UpgradeTriangleShootingPower();
  m.Shop().UpgradeSquareShieldPower();
  m.Shop().UpgradeCircleImitationPower();
  EXPECT_EQ(m.Text("TriangleShoots"), "8") << "the market never writes the counters itself";
  // The controller rereads the store in its frame update, so one frame is enough, and without it
  // the labels would still show the old levels.
  m.h.Frames(1);
  EXPECT_EQ(m.Text("TriangleShoots"), "10");
  EXPECT_EQ(m.Text("SquareShieldHits"), "10");
  EXPECT_EQ(m.Text("CircleImitationTime"), "15");
}

TEST(MenuFirstRun, SpanishSystemLanguageChoosesEspanolOnce) {
  auto options = testing_support::Harness::Defaults();
  // The system language has to be in the options before the harness is built, because the first
  // load already reads it.
  options.systemLanguage = "es";
  MenuScene m(options);
  m.Load();
  EXPECT_EQ(m.h.engine().Loc().CurrentLanguage(), "Español");
  EXPECT_EQ(m.Component<platform::Dropdown>("LanguageDropdown")->Value(), 1);
  // This flag is what makes the choice happen once: the second load below finds it at 1 and leaves
  // the language alone, although the system now says "en".
  EXPECT_EQ(m.Int(pk::kFirstTimePlaying), 1);
  EXPECT_EQ(m.Text("MenuToLevelsButton/Caption"), "Jugar");

  // The system language is never asked again, even when it changes.
  m.h.engine().App().SetSystemLanguage("en");
  m.Load();
  EXPECT_EQ(m.h.engine().Loc().CurrentLanguage(), "Español");
  EXPECT_EQ(m.Component<platform::Dropdown>("LanguageDropdown")->Value(), 1);
}

TEST(MenuFirstRun, LaterRunsKeepTheLanguageTheServiceHolds) {
  MenuScene m;
  // With the flag already stored, the load counts as a later run, so the "es" set on the next line
  // must have no effect.
  m.Set({{pk::kFirstTimePlaying, 1}});
  m.h.engine().App().SetSystemLanguage("es");
  m.Load();
  EXPECT_EQ(m.h.engine().Loc().CurrentLanguage(), "English");
  EXPECT_EQ(m.Component<platform::Dropdown>("LanguageDropdown")->Value(), 0);
}

// One stored request and what start-up makes of it. 1 and 2 ask for a panel, cost one click sound
// and are reset to 0; 0 stays on the main panel in silence; 5 is no known request, so it is
// ignored and left as it was.
struct MenuMethodCase {
  int stored;
  const char* panel;
  int storedAfter;
  bool clicks;
};

// gtest finds this by argument type and uses it to name the failing row, in place of a dump of the
// struct's bytes.
void PrintTo(const MenuMethodCase& c, std::ostream* os) {
  *os << "MenuMethod " << c.stored;
}

class MenuMethodTest : public testing::TestWithParam<MenuMethodCase> {};

TEST_P(MenuMethodTest, OpensTheAskedPanelAndResetsTheKey) {
  const MenuMethodCase c = GetParam();
  MenuScene m;
  // The key has to be stored before the scene starts, since start-up is when the request is read.
  m.Load({{pk::kMenuMethod, c.stored}});
  // Checked before any frame is run: the reset happens during the load and does not wait for the
  // fade to end.
  EXPECT_EQ(m.Int(pk::kMenuMethod), c.storedAfter);
  // A request goes through the same transition as a button press, click sound included, while
  // opening the main panel directly makes no sound.
  EXPECT_EQ(m.EffectsPlays(), c.clicks ? 1 : 0);
  if (c.clicks) {
    // One second out: the main panel is still shown while it fades.
    m.h.Seconds(0.5);
    EXPECT_TRUE(m.Shown(kMainPanel));
    EXPECT_NEAR(m.Opacity(kMainPanel), 0.5f, 0.05f);
    EXPECT_FALSE(m.Shown(c.panel));
  }
  // Long enough for both halves of a fade. For the rows without a click it shows that nothing
  // starts late.
  m.h.Seconds(kTransitionSeconds);
  ExpectOnlyPanel(m, c.panel);
  // SavedInt reads what was saved, not the live store, so the reset to 0 exists in memory only
  // until something else saves.
  EXPECT_EQ(m.SavedInt(pk::kMenuMethod), -999) << "no save follows";
}

INSTANTIATE_TEST_SUITE_P(Values, MenuMethodTest,
                         testing::Values(MenuMethodCase{0, kMainPanel, 0, false},
                                         MenuMethodCase{1, kMarketPanel, 0, true},
                                         MenuMethodCase{2, kLevelsPanel, 0, true},
                                         MenuMethodCase{5, kMainPanel, 5, false}));

// Samples one fade along its two seconds: halfway out, just after the swap, halfway in, finished.
// The two panels are never shown together, because the second appears only when the first has
// reached opacity 0.
TEST(MenuTransition, OneSecondOutThenOneSecondIn) {
  MenuScene m;
  m.Load();
  // EffectsPlaysOf counts the effect sounds started while the lambda runs, so a single press must
  // give a single click.
  EXPECT_EQ(
      m.EffectsPlaysOf([&] { m.Component<platform::Button>("MenuToOptionsButton")->Click(); }), 1);
  m.h.Frames(1);
  m.h.Seconds(0.5);
  EXPECT_NEAR(m.Opacity(kMainPanel), 0.5f, 0.05f);
  EXPECT_FALSE(m.Shown(kOptionsPanel));
  // 0.5 + 0.55 = 1.05 seconds, plus the frame above: the new panel has had about 0.05 of its own
  // second, hence the limit of 0.15.
  m.h.Seconds(0.55);  // just past the first second: swapped, the options barely in
  EXPECT_FALSE(m.Shown(kMainPanel));
  EXPECT_FLOAT_EQ(m.Opacity(kMainPanel), 0.0f);
  EXPECT_TRUE(m.Shown(kOptionsPanel));
  EXPECT_LT(m.Opacity(kOptionsPanel), 0.15f);
  // Now about 1.55 seconds in, so the options panel should be near 0.55. The tolerance leaves room
  // for whole frames.
  m.h.Seconds(0.5);
  EXPECT_NEAR(m.Opacity(kOptionsPanel), 0.55f, 0.07f);
  // 1.55 + 0.6 = 2.15 seconds, past the end of both halves, so the opacity must have stopped at
  // exactly 1 and not run over.
  m.h.Seconds(0.6);
  ExpectOnlyPanel(m, kOptionsPanel);
}

// A frozen time scale holds a fade where it is, and the fade goes on from there once time runs.
// This is why start-up has to put the scale back to 1.
TEST(MenuTransition, FadesFollowScaledTime) {
  MenuScene m;
  m.Load();
  ASSERT_TRUE(m.h.Press("MenuToMarketButton"));
  m.h.engine().Time().timeScale = 0;
  // Read after the press, since the press may already have moved the fade a little; what matters
  // is that three seconds at scale 0 do not change it.
  const float frozen = m.Opacity(kMainPanel);
  m.h.Seconds(3);
  EXPECT_FLOAT_EQ(m.Opacity(kMainPanel), frozen);
  m.h.engine().Time().timeScale = 1;
  m.h.Seconds(kTransitionSeconds);
  ExpectOnlyPanel(m, kMarketPanel);
}

TEST(MenuTransition, TwoQuickPressesEndOnTheTargetAtFullOpacity) {
  MenuScene m;
  m.Load();
  ASSERT_TRUE(m.h.Press("MenuToMarketButton"));
  m.h.Frames(5);
  // A false result means the press was not taken. The direct call that follows goes round the
  // button, which is the only way to start the same transition twice here.
  EXPECT_FALSE(m.h.Press("MenuToMarketButton")) << "a fading button takes no press";
  // The transition asked for again while it runs (as a handler bound twice would) changes
  // nothing of where it ends.
  m.Ui().MenuToMarket();
  // The extra 0.2 covers the five frames by which the second request started later than the first.
  m.h.Seconds(kTransitionSeconds + 0.2);
  ExpectOnlyPanel(m, kMarketPanel);
  // The panel left behind must end at 0 and not at some value in between, where two overlapping
  // fades could have dropped it.
  EXPECT_FLOAT_EQ(m.Opacity(kMainPanel), 0.0f);
}

// A finger down and up at a point of the screen, as the player's touch arrives.
void TapAt(MenuScene& m, platform::Vec2 at) {
  // The two phases go into separate frames, as a real touch would, so each tap also moves a
  // running fade on by two frames.
  platform::FrameInput down, up;
  down.AddTouch({0, platform::TouchPhase::Began, at});
  up.AddTouch({0, platform::TouchPhase::Ended, at});
  m.h.Frames(1, down);
  m.h.Frames(1, up);
}

// The same on the middle of a button.
void Tap(MenuScene& m, const char* name) {
  // A missing name is a fatal failure, which in gtest leaves only this helper; the calling test
  // carries on.
  const platform::GameObject* o = m.h.Find(name);
  ASSERT_NE(o, nullptr) << name;
  auto& e = m.h.engine();
  // The centre is worked out from the current screen size, so the tap goes through the same hit
  // test as a player's and does not call the button directly.
  TapAt(m, platform::UiRect::ScreenRect(*o, e.ScreenWidth(), e.ScreenHeight()).center);
}

// While the levels panel replaces the main one, a second tap on either panel does nothing, so two
// panels never end up on screen together.
struct LateTap {
  double after;  // seconds after the tap on Play
  const char* button;
};

class MenuTapDuringFadeTest : public testing::TestWithParam<LateTap> {};

TEST_P(MenuTapDuringFadeTest, APanelOnItsWayOutOrInTakesNoTap) {
  MenuScene m;
  m.Load();
  Tap(m, "MenuToLevelsButton");
  // The tap itself ran two frames, so the fade must have begun. Without this check the rows with a
  // delay of 0 could pass with no fade running.
  EXPECT_LT(m.Opacity(kMainPanel), 1.0f);
  m.h.Seconds(GetParam().after);
  // No click sound means that the button's handler did not run, which catches a tap that was taken
  // even when its effect would show up later.
  EXPECT_EQ(m.EffectsPlaysOf([&] { Tap(m, GetParam().button); }), 0) << "no click";
  // Matters for the QuitGameButton row, where a tap that got through would change no panel.
  EXPECT_FALSE(m.h.engine().App().QuitRequested());
  // Counted from the late tap, so the first fade has ended whatever the row's delay was, and a
  // wrongly started second one would have shown its panel.
  m.h.Seconds(kTransitionSeconds);
  ExpectOnlyPanel(m, kLevelsPanel);
  // Once fully in, the same panel answers at once.
  Tap(m, "LevelsToMarketButton");
  m.h.Seconds(kTransitionSeconds);
  ExpectOnlyPanel(m, kMarketPanel);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuTapDuringFadeTest,
    testing::Values(LateTap{0, "MenuToMarketButton"}, LateTap{0.5, "MenuToMarketButton"},
                    LateTap{0.5, "MenuToOptionsButton"}, LateTap{0.9, "QuitGameButton"},
                    LateTap{1.1, "LevelsToMarketButton"}, LateTap{1.8, "LevelsToMenuButton"},
                    LateTap{1.8, "LevelButton1"}));

// Every one of the nine transitions, by its button, from the panel it leaves.
struct Route {
  std::vector<const char*> buttons;
  const char* panel;
};

// Gives a failing row a readable name, the buttons in order and then the target panel.
void PrintTo(const Route& r, std::ostream* os) {
  for (const char* b : r.buttons) *os << b << " ";
  *os << "-> " << r.panel;
}

class MenuRouteTest : public testing::TestWithParam<Route> {};

TEST_P(MenuRouteTest, ButtonsLeadToTheirPanels) {
  MenuScene m;
  m.Load();
  for (const char* button : GetParam().buttons) {
    // ASSERT, because after a refused press the later buttons belong to a panel that never came
    // up, and their failures would say nothing new.
    ASSERT_TRUE(m.h.Press(button)) << button;
    // Each fade has to finish before the next press: the next button sits on the panel coming in,
    // and a panel takes no press while it fades.
    m.h.Seconds(kTransitionSeconds);
  }
  ExpectOnlyPanel(m, GetParam().panel);
}

// Seven rows are enough for nine transitions, since the longer routes pass through two or three of
// them. The last one covers the way to options, on to about and back.
INSTANTIATE_TEST_SUITE_P(
    AllNine, MenuRouteTest,
    testing::Values(Route{{"MenuToLevelsButton"}, kLevelsPanel},
                    Route{{"MenuToLevelsButton", "LevelsToMenuButton"}, kMainPanel},
                    Route{{"MenuToLevelsButton", "LevelsToMarketButton"}, kMarketPanel},
                    Route{{"MenuToMarketButton", "MarketToMenuButton"}, kMainPanel},
                    Route{{"MenuToOptionsButton", "OptionsToMenuButton"}, kMainPanel},
                    Route{{"MenuToOptionsButton", "OptionsToAboutButton"}, kAboutPanel},
                    Route{{"MenuToOptionsButton", "OptionsToAboutButton", "AboutToOptionsButton"},
                          kOptionsPanel}));

class EscapeTest : public testing::TestWithParam<Route> {};

TEST_P(EscapeTest, QuitsFromAnyPanelAndMidFade) {
  MenuScene m;
  m.Load();
  for (const char* button : GetParam().buttons) {
    ASSERT_TRUE(m.h.Press(button)) << button;
    m.h.Seconds(kTransitionSeconds);
  }
  // Makes sure the route arrived. Otherwise Escape could be tried from the wrong panel and the
  // test would still pass.
  ASSERT_TRUE(m.Shown(GetParam().panel));
  // Checked before the key is sent, so that the request found afterwards can only come from
  // Escape.
  EXPECT_FALSE(m.h.engine().App().QuitRequested());
  m.h.Key(platform::Key::Escape);
  EXPECT_TRUE(m.h.engine().App().QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EscapeTest,
    testing::Values(Route{{}, kMainPanel}, Route{{"MenuToLevelsButton"}, kLevelsPanel},
                    Route{{"MenuToMarketButton"}, kMarketPanel},
                    Route{{"MenuToOptionsButton"}, kOptionsPanel},
                    Route{{"MenuToOptionsButton", "OptionsToAboutButton"}, kAboutPanel}));

TEST(MenuEscape, QuitsInTheMiddleOfAFade) {
  MenuScene m;
  m.Load();
  ASSERT_TRUE(m.h.Press("MenuToLevelsButton"));
  // At 0.7 of the first second the main panel is fading and its buttons refuse presses. The key is
  // read apart from the panels, so it must still work.
  m.h.Seconds(0.7);
  m.h.Key(platform::Key::Escape);
  EXPECT_TRUE(m.h.engine().App().QuitRequested());
}

TEST(MenuEscape, OtherKeysDoNotQuit) {
  MenuScene m;
  m.Load();
  for (platform::Key k : {platform::Key::Left, platform::Key::Right, platform::Key::A}) m.h.Key(k);
  EXPECT_FALSE(m.h.engine().App().QuitRequested());
}

TEST(MenuOptions, SlidersStoreAndApplyTheVolumes) {
  MenuScene m;
  m.Load();
  // SetValue runs the slider's change handler, which does both jobs: it stores the value and sets
  // it on the audio source. Music plays from MainCamera, effects from UiManager.
  m.Component<platform::Slider>("MusicSlider")->SetValue(0.7f);
  m.Component<platform::Slider>("EffectsSlider")->SetValue(0.3f);
  EXPECT_FLOAT_EQ(m.h.store().GetFloat(pk::kMusicVolume, -1), 0.7f);
  EXPECT_FLOAT_EQ(m.h.store().GetFloat(pk::kEffectsVolume, -1), 0.3f);
  EXPECT_FLOAT_EQ(m.Component<platform::AudioSource>("MainCamera")->Volume(), 0.7f);
  EXPECT_FLOAT_EQ(m.Component<platform::AudioSource>("UiManager")->Volume(), 0.3f);
  // Saved() holds what was last saved. Dragging a slider changes the value many times, and each
  // change stays in the live store.
  EXPECT_EQ(m.Saved().count(pk::kMusicVolume), 0u) << "a volume change waits for the next save";
  // The next start of the menu restores them.
  m.Load();
  EXPECT_FLOAT_EQ(m.Component<platform::Slider>("MusicSlider")->Value(), 0.7f);
  EXPECT_FLOAT_EQ(m.Component<platform::AudioSource>("UiManager")->Volume(), 0.3f);
}

// The three switches: each row flips its stored int with the menu's click, waits for the next save
// as the volumes do, shows its state by the knob's side, and the next start of the menu reads it.
TEST(MenuOptions, SwitchesStoreTheirKeysAndShowTheirState) {
  // byDefault is the state shown while the key is absent; the switch is expected to store the
  // opposite on its first press.
  struct Case {
    const char* row;
    const char* key;
    int byDefault;
  };
  for (const Case& c :
       {Case{"ReduceMotionSwitch", pk::kReduceMotion, 0},
        Case{"VibrationSwitch", pk::kVibration, 1}, Case{"RemindersSwitch", pk::kReminders, 1}}) {
    SCOPED_TRACE(c.row);
    // A new scene for each row, so that no key stored by an earlier switch is present.
    MenuScene m;
    m.Load();
    ASSERT_TRUE(m.h.Press("MenuToOptionsButton"));
    m.h.Seconds(kTransitionSeconds);
    // The knob is looked up on each call, because the later load builds new objects and a pointer
    // kept from before would be dead. An x above 0 means on.
    const auto knobX = [&] {
      return m.Component<platform::UiRect>(std::string(c.row) + "/Knob")->position.x;
    };
    EXPECT_EQ(knobX() > 0, c.byDefault == 1);
    // Showing the default must not write it; the key appears only once the player has pressed the
    // switch.
    EXPECT_FALSE(m.h.store().HasKey(c.key));
    EXPECT_EQ(m.EffectsPlaysOf([&] { m.Component<platform::Button>(c.row)->Click(); }), 1);
    // 1 - byDefault is the flipped state: reduce motion goes from 0 to 1, vibration and reminders
    // from 1 to 0.
    EXPECT_EQ(m.h.store().GetInt(c.key, -1), 1 - c.byDefault);
    EXPECT_EQ(knobX() > 0, c.byDefault == 0);
    EXPECT_EQ(m.Saved().count(c.key), 0u) << "a switch waits for the next save";
    m.Load();
    ASSERT_TRUE(m.h.Press("MenuToOptionsButton"));
    m.h.Seconds(kTransitionSeconds);
    EXPECT_EQ(knobX() > 0, c.byDefault == 0);
    // The second press brings back the default value, now as a stored key and no longer as an
    // absent one.
    ASSERT_TRUE(m.h.Press(c.row));
    EXPECT_EQ(m.h.store().GetInt(c.key, -1), c.byDefault);
  }
}

TEST(MenuOptions, SwitchCaptionsInBothLanguages) {
  MenuScene m;
  m.Load();
  ASSERT_TRUE(m.h.Press("MenuToOptionsButton"));
  m.h.Seconds(kTransitionSeconds);
  EXPECT_EQ(m.Text("ReduceMotionSwitch/Caption"), "Reduce motion");
  EXPECT_EQ(m.Text("VibrationSwitch/Caption"), "Vibration");
  EXPECT_EQ(m.Text("RemindersSwitch/Caption"), "Reminders");
  m.Component<platform::Dropdown>("LanguageDropdown")->SetValue(1);
  // The labels take the new language in their next frame update, so without this frame the old
  // captions would still be read.
  m.h.Frames(1);
  EXPECT_EQ(m.Text("ReduceMotionSwitch/Caption"), "Reducir movimiento");
  EXPECT_EQ(m.Text("VibrationSwitch/Caption"), "Vibración");
  EXPECT_EQ(m.Text("RemindersSwitch/Caption"), "Recordatorios");
}

// The slider's value is used as the volume without scaling, so its range has to be that of a
// volume.
TEST(MenuOptions, SlidersRunFromZeroToOne) {
  MenuScene m;
  m.Load();
  for (const char* name : {"MusicSlider", "EffectsSlider"}) {
    auto* s = m.Component<platform::Slider>(name);
    EXPECT_FLOAT_EQ(s->minValue, 0.0f);
    EXPECT_FLOAT_EQ(s->maxValue, 1.0f);
  }
}

TEST(MenuLanguage, DropdownSwitchesEveryTextAtOnce) {
  MenuScene m;
  m.Load();
  auto* dropdown = m.Component<platform::Dropdown>("LanguageDropdown");
  // The dropdown's value is an index into this list, so the order matters: 0 is English and 1 is
  // Español. ASSERT, since the steps below rely on it.
  ASSERT_EQ(dropdown->options, (std::vector<std::string>{"English", "Español"}));
  dropdown->SetValue(1);
  m.h.Frames(1);
  EXPECT_EQ(m.h.engine().Loc().CurrentLanguage(), "Español");
  EXPECT_EQ(m.Text("MenuToLevelsButton/Caption"), "Jugar");
  // Texts of hidden panels are right when they are first shown.
  ASSERT_TRUE(m.h.Press("MenuToMarketButton"));
  m.h.Seconds(kTransitionSeconds);
  EXPECT_EQ(m.Text("MarketPanelCanvas/Title"), "Mercado");
  // The level scene speaks the same language.
  EXPECT_EQ(m.h.engine().Loc().Translate("LevelTranslation"),
            m.h.engine().Loc().TranslateIn("Español", "LevelTranslation"));
  // The market panel is still open here, so its title has to change in place, with no fade or
  // reload to refresh it.
  dropdown->SetValue(0);
  m.h.Frames(1);
  EXPECT_EQ(m.Text("MarketPanelCanvas/Title"), "Market");
  ASSERT_TRUE(m.h.Press("MarketToMenuButton"));
  m.h.Seconds(kTransitionSeconds);
  EXPECT_EQ(m.Text("MenuToLevelsButton/Caption"), "Play");
}

// Every text on screen is the current language's phrase.
void ExpectTextsIn(MenuScene& m, const std::string& language) {
  const auto& loc = m.h.engine().Loc();
  int shown = 0;
  for (const auto& o : m.h.scene().Objects()) {
    auto* localized = o->GetComponent<platform::LocalizedLabel>();
    if (!localized || !o->ActiveInHierarchy()) continue;
    ++shown;
    EXPECT_EQ(o->GetComponent<platform::Label>()->text,
              localized->prefix + loc.TranslateIn(language, localized->phrase) + localized->suffix)
        << m.h.scene().Name() << ": " << o->Name();
  }
  // Without this, a scene that shows no translated text would pass with nothing compared.
  EXPECT_GT(shown, 0) << m.h.scene().Name();
}

TEST(MenuLanguage, BothScenesSpeakTheChosenLanguage) {
  MenuScene m;
  m.Load();
  m.h.Frames(1);
  ExpectTextsIn(m, "English");
  m.Component<platform::Dropdown>("LanguageDropdown")->SetValue(1);
  m.h.Frames(1);
  ExpectTextsIn(m, "Español");
  // The language is held by the engine and not by the menu scene, so it has to outlast the change
  // of scene.
  m.h.Load("Levels");
  m.h.Frames(1);
  ExpectTextsIn(m, "Español");
}

// Hidden panels are included here, unlike in ExpectTextsIn, so a phrase missing from either
// language is found without opening each panel. TranslateIn must give a text that is not empty.
TEST(MenuLanguage, EveryMenuPhraseExistsInBothLanguages) {
  MenuScene m;
  m.Load();
  const auto& loc = m.h.engine().Loc();
  int checked = 0;
  for (const auto& o : m.h.scene().Objects()) {
    auto* localized = o->GetComponent<platform::LocalizedLabel>();
    if (!localized) continue;
    ++checked;
    EXPECT_FALSE(loc.TranslateIn("English", localized->phrase).empty()) << localized->phrase;
    EXPECT_FALSE(loc.TranslateIn("Español", localized->phrase).empty()) << localized->phrase;
  }
  EXPECT_GT(checked, 0);
}

TEST(MenuLanguage, TheChoiceSurvivesARestart) {
  // The folder carries the test's name, which keeps it apart from those of other tests.
  const std::string dir = testing::TempDir() + "menu_language_" +
                          testing::UnitTest::GetInstance()->current_test_info()->name();
  // A file left by an earlier run would already hold the choice and let the test pass for the
  // wrong reason. If there is none, the call fails and that is fine.
  std::remove((dir + "/progress.json").c_str());
  auto options = testing_support::Harness::Defaults();
  options.dataDir = dir;
  {
    // The inner block destroys the first harness before the second is built, so the language can
    // reach the second one only through what was saved.
    testing_support::Harness first(options);
    first.Load("Menu");
    first.Get<platform::Dropdown>("LanguageDropdown")->SetValue(1);
    first.Frames(1);
    first.store().Save();  // what a normal exit does
  }
  testing_support::Harness second(options);
  second.Load("Menu");
  EXPECT_EQ(second.engine().Loc().CurrentLanguage(), "Español");
  EXPECT_EQ(second.Get<platform::Dropdown>("LanguageDropdown")->Value(), 1);
  EXPECT_EQ(second.Get<platform::Label>("MenuToLevelsButton/Caption")->text, "Jugar");
}

// 40 + 60 = 100 must be in the label, the live store and the saved data at once, with no frame
// run. The volumes and switches, by contrast, wait for a later save.
TEST(MenuActions, IncrementCoinsStoresSavesAndShows) {
  MenuScene m;
  m.Load({{pk::kCoins, 40}});
  m.Ui().IncrementCoins(60);
  EXPECT_EQ(m.Text("MenuPanelCanvas/CoinsText"), "100");
  EXPECT_EQ(m.Int(pk::kCoins), 100);
  EXPECT_EQ(m.SavedInt(pk::kCoins), 100);
}

TEST(MenuActions, QuitButtonQuits) {
  MenuScene m;
  m.Load();
  ASSERT_TRUE(m.h.Press("QuitGameButton"));
  EXPECT_TRUE(m.h.engine().App().QuitRequested());
}

TEST(MenuActions, AboutLinkOpensTheSiteAddress) {
  MenuScene m;
  std::vector<std::string> opened;
  // Stands in for the system's browser: it records the address and returns true to report success.
  // It is set before the load, so nothing can be opened for real.
  m.h.engine().App().SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  m.Load();
  ASSERT_TRUE(m.h.Press("MenuToOptionsButton"));
  m.h.Seconds(kTransitionSeconds);
  ASSERT_TRUE(m.h.Press("OptionsToAboutButton"));
  m.h.Seconds(kTransitionSeconds);
  ASSERT_TRUE(m.h.Press("OpenUrlButton"));
  // ASSERT, because the next line reads the first element, which does not exist if the press
  // opened nothing.
  ASSERT_EQ(opened.size(), 1u);
  // rfind with position 0 looks only at the start of the string, so 0 means that the address
  // begins with this scheme.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  EXPECT_EQ(m.Text("VersionText"), "Version 1.0.0");
}

TEST(MenuActions, OpenUrlRefusesAnythingButAWebAddress) {
  MenuScene m;
  std::vector<std::string> opened;
  m.h.engine().App().SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  m.Load();
  // One row for each way to be refused: a local file scheme, a script scheme, a space inside the
  // address, a leading option dash, and nothing at all. None may reach the opener.
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "https://x.org/a b", "-n https://x.org", ""}) {
    m.Ui().OpenUrl(url);
  }
  EXPECT_TRUE(opened.empty());
  // A plain web address must still get through unchanged, otherwise refusing everything would pass
  // the test.
  m.Ui().OpenUrl("https://example.org/page");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/page"});
}

TEST(MenuInstance, EveryLoadRegistersItsOwnController) {
  MenuScene m;
  m.Load();
  menus::UiManager* first = &m.Ui();
  EXPECT_EQ(menus::UiManager::Instance.Get(), first);
  m.Load();
  // The new controller is compared with the scene's own and not with `first`: that object went
  // with the old scene, and the allocator may reuse its address.
  EXPECT_NE(menus::UiManager::Instance.Get(), nullptr);
  EXPECT_EQ(menus::UiManager::Instance.Get(), &m.Ui());
  m.h.Load("Levels");
  // The levels scene has no menu controller, so the pointer must be cleared when the old one goes
  // and not be left pointing at it.
  EXPECT_EQ(menus::UiManager::Instance.Get(), nullptr);
}

TEST(MenuInstance, ASecondControllerInTheSceneRemovesItsObject) {
  MenuScene m;
  // The scene holds nothing but two controllers, with no panels, sliders or labels, so start-up
  // also has to get through when those are missing.
  m.h.engine().RegisterScene("TwoControllers", [](platform::Scene& s) {
    s.CreateObject("First").AddComponent<menus::UiManager>();
    s.CreateObject("Second").AddComponent<menus::UiManager>();
  });
  m.h.Load("TwoControllers");
  auto* first = m.h.Get<menus::UiManager>("First");
  EXPECT_EQ(menus::UiManager::Instance.Get(), first);
  // Shows that the first controller ran its start-up in full and was not disturbed by the second.
  EXPECT_EQ(m.Int(pk::kFirstTimePlaying), 1);
  // The object is looked for after a full frame, which leaves room for a removal that is carried
  // out at the frame's end.
  m.h.Frames(1);
  EXPECT_EQ(m.h.Find("Second"), nullptr);
  EXPECT_EQ(menus::UiManager::Instance.Get(), first);
}

TEST(MenuReset, AskedFirstThenWipesAndReloads) {
  MenuScene m;
  m.Load({{pk::kCoins, 500}, {pk::kMaxLevelReached, 9}});
  ASSERT_TRUE(m.h.Press("MenuToOptionsButton"));
  m.h.Seconds(kTransitionSeconds);
  EXPECT_FALSE(m.Shown("ResetConfirmPanel"));
  ASSERT_TRUE(m.h.Press("ResetProgressButton"));
  EXPECT_TRUE(m.Shown("ResetConfirmPanel"));
  // The dialog's own surface takes the press, so it does not fall through to the shade behind it,
  // where it would count as a "no".
  ASSERT_TRUE(m.h.Press("ResetDialog"));
  EXPECT_TRUE(m.Shown("ResetConfirmPanel")) << "only an answer closes the question";
  ASSERT_TRUE(m.h.Press("CancelResetButton"));
  EXPECT_FALSE(m.Shown("ResetConfirmPanel"));
  // Cancelling must leave the progress untouched; hiding the question is not enough.
  EXPECT_EQ(m.Int(pk::kCoins), 500);
  ASSERT_TRUE(m.h.Press("ResetProgressButton"));
  {
    // A tap beside the dialog, on the shade near the screen's edge, is a "no".
    const platform::GameObject* shade = m.h.Find("ResetConfirmPanel");
    ASSERT_NE(shade, nullptr);
    auto& e = m.h.engine();
    const platform::Rect r =
        platform::UiRect::ScreenRect(*shade, e.ScreenWidth(), e.ScreenHeight());
    // nine tenths of the way from the centre to the edge: with a half height of 100 the tap lands
    // 90 away, still on the shade but clear of the dialog in the middle.
    TapAt(m, {r.center.x, r.center.y + r.half.y * 0.9f});
  }
  EXPECT_FALSE(m.Shown("ResetConfirmPanel"));
  EXPECT_EQ(m.Int(pk::kCoins), 500);

  ASSERT_TRUE(m.h.Press("ResetProgressButton"));
  ASSERT_TRUE(m.h.Press("ConfirmResetButton"));
  // The menu has loaded again, as on a first run, and the wipe is saved.
  EXPECT_EQ(m.h.engine().ActiveSceneName(), "Menu");
  // No time is run after the confirmation, so the main panel must come up directly, without a fade
  // from the options.
  ExpectOnlyPanel(m, kMainPanel);
  EXPECT_EQ(m.Text("MenuPanelCanvas/CoinsText"), "0");
  EXPECT_FALSE(m.Interactable("LevelButton2"));
  // The key is gone, not set to 0; the label's "0" above is the default for an absent key.
  EXPECT_EQ(m.Int(pk::kCoins), -999);
  // The wipe removed this flag as well, and the reloaded menu has written it again as on a first
  // run.
  EXPECT_EQ(m.Int(pk::kFirstTimePlaying), 1);
  EXPECT_EQ(m.Saved().count(pk::kCoins), 0u);
}

}  // namespace
