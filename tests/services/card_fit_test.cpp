// A card whose coin advert has paid closes the button's row: no empty gap is left at its bottom,
// and everything on it stays inside it.
#include <functional>

#include "level_fixture.h"
#include "platform/ui.h"

namespace services_test {
namespace {

struct CardCase {
  const char* name;
  const char* card;
  const char* adButton;
  const char* lowestButton;  // the lowest button that stays
  std::function<void(level::GameManager&)> show;
};

float Bottom(const platform::Rect& r) {
  return r.center.y - r.half.y;
}
float Top(const platform::Rect& r) {
  return r.center.y + r.half.y;
}

class CardAfterTheAdvert : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardAfterTheAdvert, ClosesTheButtonsRow) {
  const CardCase& c = GetParam();
  LevelScene level("complete");
  level.Start();
  level.h.Seconds(4.5);  // past the countdown
  c.show(level.Gm());
  level.h.Seconds(6);  // the tally settles and the end buttons show
  auto& h = level.h;
  auto rect = [&](const char* path) {
    return platform::UiRect::ScreenRect(*h.Find(path), 1080, 1920);
  };
  const platform::Rect fullCard = rect(c.card);
  ASSERT_TRUE(h.Find(c.adButton)->ActiveInHierarchy());
  EXPECT_LT(Bottom(fullCard), Bottom(rect(c.adButton)));

  ASSERT_TRUE(h.Press(c.adButton));
  h.Frames(3);
  ASSERT_FALSE(h.Find(c.adButton)->ActiveSelf());
  const platform::Rect card = rect(c.card);
  const float margin = Bottom(rect(c.lowestButton)) - Bottom(card);
  EXPECT_GT(margin, 0);
  EXPECT_LT(margin, 90);  // about the margin above the title, not a button's row
  // Still centred, and shorter by the row.
  EXPECT_NEAR(card.center.y, fullCard.center.y, 0.5f);
  EXPECT_LT(card.half.y, fullCard.half.y - 60);
  // Nothing shown on the card pokes out of it.
  for (const platform::GameObject* child : h.Find(c.card)->Children()) {
    if (!child->ActiveInHierarchy()) continue;
    const platform::Rect r = platform::UiRect::ScreenRect(*child, 1080, 1920);
    if (r.half.y >= card.half.y) continue;  // a button group as large as the card
    EXPECT_GE(Bottom(r), Bottom(card)) << child->Name();
    EXPECT_LE(Top(r), Top(card)) << child->Name();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardAfterTheAdvert,
    ::testing::Values(
        CardCase{"GameOver", "GameOverPanel/Card", "GameOverAdButton", "GOverGoToLevelsButton",
                 [](level::GameManager& gm) { gm.GameOver(); }},
        CardCase{"Winning", "WinningPanel/Card", "WinningAdButton", "GoToLevelsButton",
                 [](level::GameManager& gm) { gm.LevelComplete(); }},
        CardCase{"Pause", "PausePanel/Card", "PauseAdButton", "PausePanel/GoToMenuButton",
                 [](level::GameManager& gm) { gm.PauseOn(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace services_test
