// The menu's layout where widgets came close: path dots against level buttons, coin balances in
// their pills, the market's header and item names, the trophy under its page title, the shape
// sprites' own colours, and the market's one name in every language.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "art/names.h"
#include "menus/menu_fixture.h"
#include "platform/localisation.h"
#include "progress/keys.h"

namespace {

namespace pk = progress::keys;
using menu_testing::MenuScene;
using platform::Rect;

// Every digit of the game's bold font is this wide, in ems.
constexpr float kBoldDigitEm = 0.696f;

// Measures an object in screen pixels, as a centre and half sizes. A missing object is recorded as
// a failure and gives an empty rectangle, so the test goes on to its other checks.
Rect RectOf(MenuScene& m, const std::string& path) {
  const platform::GameObject* o = m.h.Find(path);
  EXPECT_NE(o, nullptr) << path;
  if (!o) return {};
  auto& e = m.h.engine();
  return platform::UiRect::ScreenRect(*o, e.ScreenWidth(), e.ScreenHeight());
}

// Two boxes overlap only if they do so on both axes. The comparison is strict, so boxes that just
// touch do not count: half widths of 10 and 20 with centres 30 apart are still clear.
bool Overlap(const Rect& a, const Rect& b) {
  return std::abs(a.center.x - b.center.x) < a.half.x + b.half.x &&
         std::abs(a.center.y - b.center.y) < a.half.y + b.half.y;
}

// Shared edges are allowed here, so a box is inside one of its own size and place.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.center.x - inner.half.x >= outer.center.x - outer.half.x &&
         inner.center.x + inner.half.x <= outer.center.x + outer.half.x &&
         inner.center.y - inner.half.y >= outer.center.y - outer.half.y &&
         inner.center.y + inner.half.y <= outer.center.y + outer.half.y;
}

// Drivers press the developer buttons as a player would, at their centres: each must be the
// button found there, apart from the other and from every panel. Both once sat on one spot.
TEST(MenuLayout, TheDeveloperButtonsEachTakeThePressAtTheirOwnCentre) {
  MenuScene m;
  m.Load();
  for (const char* name : {"DeleteSavedProgressButton", "MoreLevelsButton"}) {
    const Rect r = RectOf(m, name);
    // Asks the engine which button would take a press at this point, so anything lying over the
    // button is found instead and fails the name check.
    const platform::Button* hit = m.h.engine().HitButton(r.center);
    ASSERT_NE(hit, nullptr) << name;
    EXPECT_EQ(hit->Object().Name(), name);
  }
  EXPECT_FALSE(Overlap(RectOf(m, "DeleteSavedProgressButton"), RectOf(m, "MoreLevelsButton")));
}

// The options panel with its switches: the cards and buttons keep off each other, and on a phone
// 360 CSS pixels wide every switch row is a target of at least 44 pixels each way.
TEST(MenuLayout, OptionsCardsKeepApartAndSwitchesAreFingerSized) {
  // The size must be set before the scene is built. At 360 pixels wide, one screen pixel stands
  // for one CSS pixel, so the limit of 44 below needs no scaling.
  auto o = testing_support::Harness::Defaults();
  o.screenW = 360;
  o.screenH = 740;
  MenuScene m(o);
  m.Load();
  const std::vector<std::string> blocks = {"OptionsToMenuButton",  "SoundCard",
                                           "LanguageCard",         "SwitchesCard",
                                           "OptionsToAboutButton", "ResetProgressButton"};
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a block with itself.
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      EXPECT_FALSE(Overlap(RectOf(m, blocks[i]), RectOf(m, blocks[j])))
          << blocks[i] << " and " << blocks[j];
    }
  }
  const Rect card = RectOf(m, "SwitchesCard");
  std::vector<Rect> rows;
  for (const char* row : {"ReduceMotionSwitch", "VibrationSwitch", "RemindersSwitch"}) {
    const Rect r = RectOf(m, row);
    EXPECT_GE(2 * r.half.y, 44.0f) << row;
    EXPECT_GE(2 * r.half.x, 44.0f) << row;
    EXPECT_TRUE(Inside(r, card)) << row;
    EXPECT_TRUE(Inside(RectOf(m, std::string(row) + "/Track"), r)) << row;
    // Each row is checked against the rows before it, which covers every pair by the end of the
    // loop.
    for (const Rect& other : rows) EXPECT_FALSE(Overlap(r, other)) << row;
    rows.push_back(r);
  }
}

TEST(MenuLayout, PathDotsLieUnderTheLevelButtonsAndInTheGapsBetweenThem) {
  MenuScene m;
  m.Load({{pk::kMaxLevelReached, 1}});  // every lock shown
  for (const char* page : {"TriangleCanvas", "SquareCanvas", "CircleCanvas"}) {
    SCOPED_TRACE(page);
    const platform::GameObject* p = m.h.Find(page);
    ASSERT_NE(p, nullptr);
    std::vector<const platform::GameObject*> dots, buttons;
    // Children are drawn in this order, later ones on top. A dot met while the list of buttons is
    // still empty therefore lies under all of them.
    for (const platform::GameObject* c : p->Children()) {
      if (c->Name() == "PathDot") {
        EXPECT_TRUE(buttons.empty()) << "a dot drawn after a button";
        dots.push_back(c);
      }
      if (c->GetComponent<platform::Button>()) buttons.push_back(c);
    }
    ASSERT_EQ(buttons.size(), 5u);
    ASSERT_FALSE(dots.empty());
    auto& e = m.h.engine();
    for (const platform::GameObject* dot : dots) {
      const Rect d = platform::UiRect::ScreenRect(*dot, e.ScreenWidth(), e.ScreenHeight());
      for (const platform::GameObject* b : buttons) {
        const Rect r = platform::UiRect::ScreenRect(*b, e.ScreenWidth(), e.ScreenHeight());
        const float dist = std::hypot(d.center.x - r.center.x, d.center.y - r.center.y);
        // Treats button and dot as circles, with their half widths as radii. For a button of
        // radius 50 and a dot of radius 8, the centres must be more than 58 apart.
        EXPECT_GT(dist, r.half.x + d.half.x) << b->Name();
        // The lock has a rectangle of its own, so clearing the button's circle does not prove that
        // the dot clears the lock as well.
        const platform::GameObject* lock = m.h.scene().Find(b->Name() + "/Lock");
        ASSERT_NE(lock, nullptr);
        EXPECT_FALSE(
            Overlap(d, platform::UiRect::ScreenRect(*lock, e.ScreenWidth(), e.ScreenHeight())))
            << b->Name();
      }
    }
  }
}

struct Balance {
  int coins;
  float size;  // the digits' size once fitted
};

class CoinPillTest : public testing::TestWithParam<Balance> {};

TEST_P(CoinPillTest, TheBalanceStaysClearOfTheCoinAndInsideThePill) {
  MenuScene m;
  m.Load({{pk::kCoins, GetParam().coins}});
  // One frame lets the labels take up the balance and fit their size to it before they are
  // measured.
  m.h.Frames(1);
  for (const std::string panel : {"MenuPanelCanvas", "MarketPanelCanvas"}) {
    SCOPED_TRACE(panel);
    const std::string pill = panel + "/CoinPill";
    auto* label = m.Component<platform::Label>(pill + "/CoinsText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, std::to_string(GetParam().coins));
    EXPECT_NEAR(label->size, GetParam().size, 0.5f);
    Rect box = RectOf(m, pill + "/CoinsText");
    // The label's box may be wider than its digits, so it is cut down to the width they really
    // take. Five digits at size 56 give a half width of 0.696 * 56 * 5 / 2, about 97. The centre
    // stays as it was, so this holds for centred text only.
    box.half.x = kBoldDigitEm * label->size * static_cast<float>(label->text.size()) * 0.5f;
    EXPECT_FALSE(Overlap(box, RectOf(m, pill + "/CoinIcon")));
    EXPECT_TRUE(Inside(box, RectOf(m, pill)));
  }
}

// Up to five digits keep the full size of 56, as 212 / (0.7 * 5) is about 60.6 and so above it.
// Six digits shrink to about 50.5 and seven to about 43.3. A change to the label's fitting must be
// matched here.
INSTANTIATE_TEST_SUITE_P(Table, CoinPillTest,
                         testing::Values(Balance{0, 56}, Balance{99999, 56},
                                         Balance{999999, 212.0f / (0.7f * 6)},
                                         Balance{9999999, 212.0f / (0.7f * 7)}));

TEST(MenuLayout, MarketHeaderAndItemTextsKeepOffTheirNeighbours) {
  MenuScene m;
  m.Load();
  const Rect title = RectOf(m, "MarketPanelCanvas/Title");
  EXPECT_FALSE(Overlap(title, RectOf(m, "MarketToMenuButton")));
  EXPECT_FALSE(Overlap(title, RectOf(m, "MarketPanelCanvas/CoinPill")));
  for (const char* item : {"PlayerMovementSpeed", "TriangleShootingPower", "UnlockSquareShape",
                           "SquareShieldPower", "UnlockCircleShape", "CircleImitationPower"}) {
    // The item's name appears twice in the button's path, as in
    // "PlayerMovementSpeedItem/PlayerMovementSpeedBtn".
    const std::string card = std::string(item) + "Item/";
    const Rect buy = RectOf(m, card + item + "Btn");
    EXPECT_FALSE(Overlap(RectOf(m, card + "Name"), buy)) << item;
    EXPECT_FALSE(Overlap(RectOf(m, card + "Info"), buy)) << item;
  }
}

TEST(MenuLayout, TrophyAndGoalStarSitBetweenThePageTitleAndTheCard) {
  MenuScene m;
  m.Load();
  const Rect title = RectOf(m, "StarCanvas/PageTitle");
  const Rect card = RectOf(m, "ProgressCard");
  // Only one of the two pictures is ever active, and the stars page is not open here. Rectangles
  // can be measured on hidden objects, so one load covers both.
  for (const char* picture : {"TrophyWon/Trophy", "TrophyGoal/GoalStar"}) {
    EXPECT_FALSE(Overlap(RectOf(m, picture), title)) << picture;
    EXPECT_FALSE(Overlap(RectOf(m, picture), card)) << picture;
  }
}

TEST(MenuLayout, ImitationSecondsShowTheirUnitBesideTheNumber) {
  MenuScene m;
  m.Load({{pk::kCircleImitationPowerUpgradeLevel, 5}});
  m.h.Frames(1);
  // Imitation level 5 must read as 15 seconds, with the number, its symbol and the word in three
  // separate labels.
  EXPECT_EQ(m.Text("CircleImitationTime"), "15");
  EXPECT_EQ(m.Text("CircleImitationTimeSymbol"), "s");
  EXPECT_EQ(m.Text("CircleImitationTimeUnit"), "imitation");
  const Rect number = RectOf(m, "CircleImitationTime");
  const Rect symbol = RectOf(m, "CircleImitationTimeSymbol");
  // The number's right edge may touch the symbol's left edge but not pass it, and the equal centre
  // heights keep them on one line.
  EXPECT_LE(number.center.x + number.half.x, symbol.center.x - symbol.half.x);
  EXPECT_FLOAT_EQ(number.center.y, symbol.center.y);
}

TEST(MenuLayout, ShapeSpritesKeepTheirOwnColours) {
  MenuScene m;
  m.Load();
  int shapes = 0;
  for (const auto& o : m.h.scene().Objects()) {
    const auto* img = o->GetComponent<platform::Image>();
    if (!img) continue;
    if (img->sprite != art::sprite::kFallingTriangle &&
        img->sprite != art::sprite::kFallingSquare && img->sprite != art::sprite::kFallingCircle) {
      continue;
    }
    ++shapes;
    // The image colour tints the sprite, and full red, green and blue leave it unchanged. Alpha is
    // not checked, so a faded shape still passes.
    EXPECT_FLOAT_EQ(img->color.r, 1) << o->Name();
    EXPECT_FLOAT_EQ(img->color.g, 1) << o->Name();
    EXPECT_FLOAT_EQ(img->color.b, 1) << o->Name();
  }
  // Without this count the test would pass even if the loop had found no shape at all.
  EXPECT_GT(shapes, 0);
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of accented letters can be. It works byte by byte, so in the default locale those letters
// keep their case.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(MenuWording, TheMarketHasOneNameInBothScenesAndEveryTip) {
  MenuScene m;
  const auto& loc = m.h.engine().Loc();
  for (const char* language : {"English", "Español"}) {
    SCOPED_TRACE(language);
    const std::string market = loc.TranslateIn(language, "MenuMarket");
    // An empty name would be found in any tip, so the search below would prove nothing; the test
    // stops here instead.
    ASSERT_FALSE(market.empty());
    EXPECT_EQ(loc.TranslateIn(language, "MenuMarketTitle"), market);
    EXPECT_EQ(loc.TranslateIn(language, "LevelsMarket"), market);
    for (const char* tip : {"AdvicePanelTriangle", "AdvicePanelSquare", "AdvicePanelCircle"}) {
      // Both sides are lowered because a tip may use the name in the middle of a sentence, with
      // other capitals than the button has.
      EXPECT_NE(Lower(loc.TranslateIn(language, tip)).find(Lower(market)), std::string::npos)
          << tip;
    }
  }
}

}  // namespace
