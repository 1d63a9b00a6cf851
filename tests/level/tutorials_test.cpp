// The three tutorials: their pages, the buttons between them, and the start button that marks
// the tutorial read and starts the countdown.
#include <algorithm>

#include "art/art.h"
#include "level_fixture.h"
#include "menus/tutorials_manager.h"
#include "platform/localisation.h"

namespace level_tests {
namespace {

// One tutorial and the store that makes its level open with it. The flag key is 0 while the
// tutorial is unread and 1 once its start button was pressed; stored holds whatever else must be
// in place before the level loads.
struct TutorialCase {
  int number;
  int pages;
  int level;
  std::vector<Stored> stored;
  const char* flag;
};

class Tutorial : public LevelScene, public ::testing::WithParamInterface<TutorialCase> {
 protected:
  void SetUp() override {
    const TutorialCase& c = GetParam();
    // The parameter is const, so the list is copied before the unread flag is added. If the panel
    // does not show, the fatal assertion keeps the test body from running.
    std::vector<Stored> stored = c.stored;
    stored.push_back({c.flag, 0});
    Start(c.level, stored);
    ASSERT_TRUE(Shown(Panel()));
  }
  std::string Panel() { return "ShowTutorialPanel_" + std::to_string(GetParam().number); }
  std::string Page(int k) {
    return "ShowTutorial_" + std::to_string(GetParam().number) + "_" + std::to_string(k);
  }
  // Builds the name of a page-turning button: Turn(1, 2) in tutorial 1 gives
  // "FromTut1_1To1_2Button".
  std::string Turn(int from, int to) {
    const std::string n = std::to_string(GetParam().number);
    return "FromTut" + n + "_" + std::to_string(from) + "To" + n + "_" + std::to_string(to) +
           "Button";
  }
  std::string StartButton() {
    return "FromTut" + std::to_string(GetParam().number) + "StartGameButton";
  }
  // Returns the number of the page shown, or 0 when none is. A second visible page is reported as
  // a failure, and the higher number is then returned.
  int ShownPage() {
    int shown = 0;
    for (int k = 1; k <= GetParam().pages; ++k) {
      if (Shown(Page(k))) {
        EXPECT_EQ(shown, 0) << "two pages at once";
        shown = k;
      }
    }
    return shown;
  }
};

TEST_P(Tutorial, PagesForwardAndBackWithoutSkipping) {
  const int pages = GetParam().pages;
  EXPECT_EQ(ShownPage(), 1);
  for (int k = 1; k < pages; ++k) {
    ASSERT_TRUE(h.Press(Turn(k, k + 1)));
    EXPECT_EQ(ShownPage(), k + 1);
  }
  // The loop above ended on the last page, so this one undoes it step by step and leaves page 1
  // open, where the next block starts.
  for (int k = pages; k > 1; --k) {
    ASSERT_TRUE(h.Press(Turn(k, k - 1)));
    EXPECT_EQ(ShownPage(), k - 1);
  }
  // Back from the last-but-one page and forward again shows each page in turn.
  if (pages >= 3) {
    ASSERT_TRUE(h.Press(Turn(1, 2)));
    ASSERT_TRUE(h.Press(Turn(2, 3)));
    ASSERT_TRUE(h.Press(Turn(3, 2)));
    EXPECT_EQ(ShownPage(), 2);
    ASSERT_TRUE(h.Press(Turn(2, 3)));
    EXPECT_EQ(ShownPage(), 3);
  }
}

TEST_P(Tutorial, EveryPageTeachesWithTextAndAPicture) {
  const auto& sprites = art::SpriteNames();
  for (int k = 1; k <= GetParam().pages; ++k) {
    const std::string page = Page(k);
    // No page is turned in this test: pictures, lines and buttons are looked up on hidden pages
    // too.
    auto* picture = h.Get<platform::Image>(page + "/Picture");
    ASSERT_NE(picture, nullptr) << page;
    EXPECT_NE(std::find_if(sprites.begin(), sprites.end(),
                           [&](const char* s) { return picture->sprite == s; }),
              sprites.end())
        << page << ": " << picture->sprite;
    for (const char* line : {"Title", "Line1", "Line2"}) {
      // The label holds a phrase key, not the text itself, so each key must have a translation in
      // both languages.
      auto* loc = h.Get<platform::LocalizedLabel>(page + "/" + line);
      ASSERT_NE(loc, nullptr) << page << "/" << line;
      for (const char* language : {"English", "Español"}) {
        EXPECT_FALSE(h.engine().Loc().TranslateIn(language, loc->phrase).empty())
            << language << ": " << loc->phrase;
      }
    }
    // Back on every page but the first, forward on every page but the last, start on the last.
    const int pages = GetParam().pages;
    // Searching under the page's own path also proves which page holds the button. At the ends the
    // name is one that must not exist, such as "FromTut1_1To1_0Button" on page 1.
    EXPECT_EQ(h.Find(page + "/" + Turn(k, k - 1)) != nullptr, k > 1) << page;
    EXPECT_EQ(h.Find(page + "/" + Turn(k, k + 1)) != nullptr, k < pages) << page;
    EXPECT_EQ(h.Find(page + "/" + StartButton()) != nullptr, k == pages) << page;
  }
}

TEST_P(Tutorial, StartMarksItReadHidesItAndRunsTheCountdown) {
  const TutorialCase& c = GetParam();
  for (int k = 1; k < c.pages; ++k) ASSERT_TRUE(h.Press(Turn(k, k + 1)));
  // Saving first clears the store's unsaved state, so the Dirty() check below can only see what
  // the press wrote.
  h.store().Save();
  ASSERT_TRUE(h.Press(StartButton()));
  EXPECT_EQ(StoredInt(c.flag), 1);
  EXPECT_TRUE(h.store().Dirty());  // no save follows
  EXPECT_FALSE(Shown(Panel()));
  EXPECT_TRUE(Shown("CountdownText"));
  EXPECT_EQ(Text("CountdownText"), "3");
  RunCountdown();
  EXPECT_TRUE(gm().isTimerRunning);
  EXPECT_NEAR(gm().currentTime, gm().levelTimer, 0.05f);
  // Never again: the next load of the level goes straight to the countdown.
  h.Load("Levels");
  EXPECT_FALSE(Shown(Panel()));
  EXPECT_TRUE(Shown("CountdownText"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tutorial,
    ::testing::Values(
        TutorialCase{1, 4, 1, {}, keys::kShowTutorial1},
        TutorialCase{
            2, 2, 4, {{keys::kTriangleShootingPowerUpgradeLevel, 1}}, keys::kShowTutorial2},
        TutorialCase{3, 2, 6, {{keys::kUnlockSquareShapeUnlocked, 1}}, keys::kShowTutorial3}),
    [](const auto& info) { return "Tutorial" + std::to_string(info.param.number); });

// Calls the handler directly, because its button sits on page 3, which is hidden here. A handler
// deals only with the two pages in its name, so it relies on being called from the first of them.
TEST_F(LevelScene, NavigationDoesNotCheckThePageShown) {
  Start(1, {{keys::kShowTutorial1, 0}});
  auto* tm = h.Get<menus::TutorialsManager>("TutorialsManager");
  ASSERT_NE(tm, nullptr);
  // From page 1, a call for page 3 to 4 shows page 4 beside page 1.
  tm->FromTut1_3To1_4();
  EXPECT_TRUE(Shown("ShowTutorial_1_1"));
  EXPECT_TRUE(Shown("ShowTutorial_1_4"));
  EXPECT_FALSE(Shown("ShowTutorial_1_3"));
}

}  // namespace
}  // namespace level_tests
