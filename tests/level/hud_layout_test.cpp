// What the level's texts and cards look like: opaque cards over a translucent backdrop, texts
// that fit their boxes in both languages, and a click from every tutorial button.
#include "level/label_fit.h"
#include "level/phrases.h"
#include "level_fixture.h"
#include "platform/localisation.h"

namespace level_tests {
namespace {

using level::LabelFit;

TEST_F(LevelScene, PanelCardsAreOpaqueOverATranslucentBackdrop) {
  Start(1);
  for (const char* panel :
       {"PausePanel", "ContinuePanel", "GameOverPanel", "WinningPanel", "FinishPanel"}) {
    // The backdrop has to let the field show through, while the card on it must have an alpha of
    // exactly 1 so that nothing behind disturbs its texts.
    EXPECT_LT(h.Get<platform::Image>(panel)->color.a, 1.0f) << panel;
    EXPECT_EQ(h.Get<platform::Image>(std::string(panel) + "/Card")->color.a, 1.0f) << panel;
  }
}

// Left and right edges of a widget on the reference screen.
struct Span {
  float left, right;
};
Span SpanOf(testing_support::Harness& h, const std::string& path) {
  // The rectangle comes as a centre and half sizes; the edges are one half size to either side of
  // the centre.
  const platform::Rect r = platform::UiRect::ScreenRect(*h.Find(path), 1080, 1920);
  return {r.center.x - r.half.x, r.center.x + r.half.x};
}
// Where a label's text runs, by its alignment and estimated width.
Span TextSpan(testing_support::Harness& h, const std::string& path) {
  const auto* l = h.Get<platform::Label>(path);
  const Span box = SpanOf(h, path);
  // An estimate, not a measured width: the label's current size times the text's width in ems. The
  // label must therefore have its final size before this is called.
  const float w = l->size * LabelFit::WidthInEms(l->text, l->bold);
  switch (l->align) {
    case platform::TextAlign::Left:
      return {box.left, box.left + w};
    case platform::TextAlign::Right:
      return {box.right - w, box.right};
    default:
      break;
  }
  // Centred text that is too wide runs over both edges of its box equally, so the result can lie
  // outside the box.
  const float c = (box.left + box.right) / 2;
  return {c - w / 2, c + w / 2};
}

TEST_F(LevelScene, EveryAdviceFitsItsPanelWithAMarginInBothLanguages) {
  Start(3);
  const Span panel = SpanOf(h, "AdvicePanel");
  const Span icon = SpanOf(h, "AdviceIcon");
  for (const char* language : {"English", "Español"}) {
    ASSERT_TRUE(h.engine().Loc().SetLanguage(language));
    for (const char* phrase : {level::phrases::kAdviceTriangle, level::phrases::kAdviceSquare,
                               level::phrases::kAdviceCircle}) {
      gm().adviceText->text = h.engine().Loc().Translate(phrase);
      ASSERT_FALSE(gm().adviceText->text.empty()) << language << " " << phrase;
      // The text was set directly, so a frame has to pass for the label to be fitted before it is
      // measured.
      h.Frames(1);
      const Span text = TextSpan(h, "AdviceText");
      // At least 20 units of the reference screen on the icon's side, and the same to the panel's
      // edge below.
      EXPECT_GE(text.left - icon.right, 20) << language << " " << phrase;
      EXPECT_GE(panel.right - text.right, 20) << language << " " << phrase;
    }
  }
}

TEST_F(LevelScene, ALargeBalanceKeepsClearOfTheTimer) {
  Start(1);
  for (int coins : {0, 999, 123456, 1234567, 99999999}) {
    // The increment adds to the balance, so it is cleared first to make the label show exactly
    // this number.
    gm().coins = 0;
    gm().IncrementCoins(coins);
    h.Frames(1);
    EXPECT_LT(TextSpan(h, "CoinsText").right + 10, TextSpan(h, "TimerText").left) << coins;
    EXPECT_LT(TextSpan(h, "CoinsText").right, SpanOf(h, "CoinPill").right) << coins;
  }
  // A short balance keeps the size the scene gave it.
  gm().coins = 0;
  gm().IncrementCoins(42);
  h.Frames(1);
  // The balance before this one was eight digits long and had to fit the same label. The size must
  // come back up to its maximum, not stay at the smallest it has been.
  EXPECT_EQ(h.Get<platform::Label>("CoinsText")->size, h.Get<LabelFit>("CoinsText")->maxSize);
}

TEST(LabelFitSize, ShrinksOnlyTextsThatRunPastTheirBox) {
  struct Case {
    const char* text;
    float width;
    bool shrinks;
  };
  // The empty text has no width, yet it must keep the full 60 even in a box of 10.
  for (const Case& c : {Case{"42", 200, false}, Case{"1234567", 200, true}, Case{"", 10, false},
                        Case{"círculo", 1000, false}, Case{"círculo", 50, true}}) {
    const float size = LabelFit::FittedSize(c.text, true, 60, c.width);
    EXPECT_LE(size, 60) << c.text;
    EXPECT_EQ(size < 60, c.shrinks) << c.text;
    // The small allowance covers float rounding when the size is worked out from the width and
    // multiplied back.
    EXPECT_LE(size * LabelFit::WidthInEms(c.text, true), c.width + 1e-3f) << c.text;
  }
  // Non-ASCII letters count once, not once per byte.
  EXPECT_FLOAT_EQ(LabelFit::WidthInEms("é", false), LabelFit::WidthInEms("e", false) + 0.02f);
}

TEST_F(LevelScene, EveryTutorialButtonClicks) {
  // A stored 0 means the tutorial has not been read, so its first page opens with the level.
  Start(1, {{keys::kShowTutorial1, 0}});
  // The path goes forward to page 3, back to page 1, forward to page 4, back once and forward
  // again. That way each button is pressed while its own page is showing.
  for (const char* button :
       {"FromTut1_1To1_2Button", "FromTut1_2To1_3Button", "FromTut1_3To1_2Button",
        "FromTut1_2To1_1Button", "FromTut1_1To1_2Button", "FromTut1_2To1_3Button",
        "FromTut1_3To1_4Button", "FromTut1_4To1_3Button", "FromTut1_3To1_4Button",
        "FromTut1StartGameButton"}) {
    ASSERT_TRUE(h.Press(button)) << button;
    // Taking the sounds after each press empties the list, so a button that clicks twice cannot
    // make up for a silent one.
    EXPECT_EQ(Count(h.engine().TakeSoundsStarted(), art::clip::kClick), 1) << button;
  }
  EXPECT_FALSE(Shown("ShowTutorialPanel_1"));
}

}  // namespace
}  // namespace level_tests
