// How play answers its events: the hit over everything with its sound on every path, coins and
// kills seen and heard, the shield and the imitation, the last seconds' ticks, the win, an
// advert's reward, and "Reduce motion" calming it all; the effects' pieces are never created
// during play.
#include <algorithm>
#include <cmath>

#include "effects/event_effects.h"
#include "playfield/field_fixture.h"

namespace field_tests {
namespace {

using effects::EventEffects;

class Feel : public FieldScene {
 protected:
  void StartAs(PlayerShape shape, const std::vector<Stored>& stored = {}, int level = 11) {
    std::vector<Stored> all = {{keys::kUnlockSquareShapeUnlocked, 1},
                               {keys::kUnlockCircleShapeUnlocked, 1}};
    all.insert(all.end(), stored.begin(), stored.end());
    Start(level, all);
    RunCountdown();
    while (player().currentShape != shape) pc().SwitchShape(true);
    Sounds();
  }
  EventEffects& fx() { return *EventEffects::Instance.Get(); }
  // Runs frames until the dropped shape has met the piece (or 30 frames).
  void Meet(GameObject* s) {
    const int coins = gm().coins;
    for (int i = 0;
         i < 30 && s->ActiveSelf() && ContactOn(*s) && !gm().isGameOver && gm().coins == coins;
         ++i) {
      h.Frames(1);
    }
  }
  // The rising texts showing this text.
  int TextsShowing(const std::string& text) {
    int n = 0;
    for (int i = 1; i <= EventEffects::kTexts; ++i) {
      const GameObject* o = h.Find("RisingText" + std::to_string(i));
      if (o && o->ActiveSelf() && o->GetComponent<platform::Label>()->text == text) ++n;
    }
    return n;
  }
  size_t ObjectCount() { return h.scene().Objects().size(); }
  // Past "GO!": the timer is armed.
  void Play() {
    RunCountdown();
    h.Seconds(1.1);
  }
};

// The contact frame shows the hit above the panel that comes with it, and the hit is heard
// whether the level ends at once or the continue offer follows (which has no sound of its own).
struct HitCase {
  const char* name;
  float playedSeconds;
  const char* panel;
};

class Hit : public Feel, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Hit, IsSeenOverThePanelAndHeardOnEveryPath) {
  StartAs(PlayerShape::Triangle);
  gm().currentTime = gm().currentLevelPreset->time - GetParam().playedSeconds;
  const int flashes = fx().FlashesStarted();
  Meet(Drop("Enemy"));
  ASSERT_TRUE(gm().isGameOver);
  EXPECT_TRUE(h.Find(GetParam().panel)->ActiveSelf());
  EXPECT_EQ(Count(Sounds(), art::clip::kHit), 1);
  EXPECT_GT(fx().ActiveParticles(), 20);
  EXPECT_EQ(fx().FlashesStarted(), flashes + 1);
  // Drawn after the level's panels.
  const int panels = h.Get<platform::Canvas>("LevelsCanvas")->sortingOrder;
  EXPECT_GT(h.Get<platform::Canvas>("EffectsCanvas")->sortingOrder, panels);
  h.Seconds(1.5);
  EXPECT_EQ(fx().ActiveParticles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hit,
                         ::testing::Values(HitCase{"GameOverAtOnce", 5, "GameOverPanel"},
                                           HitCase{"BeforeTheContinueOffer", 20, "ContinuePanel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Feel, ACoinRisesFromThePieceAndTheCounterSwells) {
  StartAs(PlayerShape::Triangle);
  GameObject* icon = h.Find("CoinPill/CoinIcon");
  const float scale = icon->LocalScale().x;
  Meet(Drop("Triangle"));
  h.Frames(3);
  EXPECT_EQ(TextsShowing("+1"), 1);
  EXPECT_GT(fx().ActiveParticles(), 0);
  EXPECT_GT(icon->LocalScale().x, scale);
  h.Seconds(1);
  EXPECT_FLOAT_EQ(icon->LocalScale().x, scale);
  EXPECT_EQ(TextsShowing("+1"), 0);
}

TEST_F(Feel, AShotsKillIsHeardAndItsCoinSeen) {
  StartAs(PlayerShape::Triangle, {{keys::kTriangleShootingPowerUpgradeLevel, 1}});
  GameObject* target = Drop("Enemy", 4);
  h.Key(platform::Key::Up);
  Sounds();
  for (int i = 0; i < 60 && target->ActiveSelf(); ++i) h.Frames(1);
  ASSERT_FALSE(target->ActiveSelf());
  EXPECT_EQ(Count(Sounds(), art::clip::kKill), 1);
  EXPECT_EQ(TextsShowing("+1"), 1);
}

TEST_F(Feel, TheShieldAndTheImitationEachShowTheirMoment) {
  StartAs(PlayerShape::Square, {{keys::kSquareShieldPowerUpgradeLevel, 1},
                                {keys::kCircleImitationPowerUpgradeLevel, 1}});
  h.Key(platform::Key::Up);
  Meet(Drop("Enemy"));
  ASSERT_FALSE(gm().isGameOver);
  EXPECT_GT(fx().ActiveParticles(), 3);
  h.Seconds(1);
  ASSERT_EQ(fx().ActiveParticles(), 0);
  while (player().currentShape != PlayerShape::Circle) pc().SwitchShape(true);
  const int flashes = fx().FlashesStarted();
  h.Key(platform::Key::Up);
  ASSERT_TRUE(pc().isCirclePowerOn);
  EXPECT_GT(fx().ActiveParticles(), 3);
  EXPECT_EQ(fx().FlashesStarted(), flashes + 1);
}

TEST_F(Feel, TheLastTenSecondsTickOnceEach) {
  Start(2);
  Play();
  gm().currentTime = 12;
  Sounds();
  h.Seconds(12.5);
  ASSERT_TRUE(gm().isWinning);
  EXPECT_EQ(Count(Sounds(), art::clip::kTick), 10);
}

TEST_F(Feel, AWinThrowsConfettiAndTheStarComesAlive) {
  Start(2);
  Play();
  gm().currentTime = 0.01f;
  h.Frames(2);
  ASSERT_TRUE(h.Find("WinningPanel")->ActiveSelf());
  EXPECT_GT(fx().ActiveParticles(), 30);
  const GameObject* star = h.Find("WinningPanel/Star");
  EXPECT_EQ(star->GetComponent<platform::Image>()->sprite, art::sprite::kStarWin);
  EXPECT_GT(star->GetComponent<platform::Animator>()->Elapsed(), 0.0f);
}

TEST_F(Feel, TheLastLevelsFinishCelebratesInWaves) {
  Start(15, {{keys::kMaxLevelReached, 15}});
  Play();
  gm().currentTime = 0.01f;
  h.Frames(2);
  ASSERT_TRUE(h.Find("FinishPanel")->ActiveSelf());
  EXPECT_GT(fx().ActiveParticles(), 30);
  h.Seconds(2);
  EXPECT_GT(fx().ActiveParticles(), 30);  // the third wave is falling
}

TEST_F(Feel, TheLaneLightFollowsThePiece) {
  StartAs(PlayerShape::Triangle);
  const GameObject* light = h.Find("LaneHighlight");
  for (platform::Key k : {platform::Key::Right, platform::Key::Right, platform::Key::Left}) {
    h.Key(k);
    h.Frames(1);
    EXPECT_FLOAT_EQ(light->WorldPosition().x, piece().WorldPosition().x);
  }
  EXPECT_GT(light->WorldPosition().x, layout::kLaneX[0]);
}

// An advert's 100 coins fly into the balance and, on an end panel, into the card's total.
TEST_F(Feel, AnAdvertsRewardShowsItsHundredOnTheCard) {
  Start(2);
  Play();
  gm().GameOver();
  h.Seconds(6);  // the tally has settled
  ASSERT_TRUE(h.Find("OverButtons")->ActiveSelf());
  const int before = gm().coins;
  gm().IncrementCoins(100);
  h.Frames(1);
  EXPECT_EQ(TextsShowing("+100"), 2);
  EXPECT_EQ(h.Get<platform::Label>("CoinsText")->text, std::to_string(before + 100));
  EXPECT_EQ(h.Get<platform::Label>("GameOverPanel/TotalRow/TotalCoinsText")->text,
            std::to_string(before + 100));
}

TEST_F(Feel, NoFlashStartsWithinAThirdOfASecondOfTheLast) {
  Start(2);
  int started = 0;
  for (int frame = 0; frame < 60; ++frame) {
    started += fx().Flash({1, 1, 1, 1}, 1) ? 1 : 0;
    h.Frames(1);
  }
  EXPECT_LE(started, 3);
  EXPECT_GE(started, 2);
}

// With "Reduce motion" the same hit shakes the view a tenth as far, tints the screen instead of
// flashing it, and throws a quarter of the sparks.
TEST_F(Feel, ReduceMotionCalmsTheHit) {
  struct Seen {
    int particles;
    float flashAlpha;
    float farthestShake;
  };
  auto hit = [&](int reduce) {
    h.store().SetInt(keys::kReduceMotion, reduce);
    StartAs(PlayerShape::Triangle);
    Meet(Drop("Enemy"));
    Seen seen{fx().ActiveParticles(), h.Get<platform::Image>("ScreenFlash")->color.a, 0};
    for (int i = 0; i < 20; ++i) {
      const Vec3 p = h.Find("MainCamera")->LocalPosition();
      seen.farthestShake = std::max({seen.farthestShake, std::fabs(p.x), std::fabs(p.y)});
      h.Frames(1);
    }
    return seen;
  };
  const Seen full = hit(0);
  const Seen calm = hit(1);
  EXPECT_TRUE(fx().reduceMotion);
  EXPECT_LE(calm.particles * 3, full.particles);
  EXPECT_LE(calm.flashAlpha * 3, full.flashAlpha);
  EXPECT_GT(full.farthestShake, 0.1f);
  EXPECT_LT(calm.farthestShake, 0.04f);
}

// Every piece of the effects is made with the scene: a busy minute of play creates nothing but
// the bullets and bursts of its own rules.
TEST_F(Feel, EffectsMakeNoObjectsDuringPlay) {
  StartAs(PlayerShape::Triangle);
  const size_t objects = ObjectCount();
  for (int i = 0; i < 200; ++i) {
    fx().Sparks({0, 0}, {1, 1, 1, 1}, 20, 800);
    fx().RisingText({0, 0}, "+1", {1, 1, 1, 1}, 60);
    fx().Confetti(10);
    h.Frames(1);
  }
  EXPECT_EQ(ObjectCount(), objects);
  EXPECT_LE(fx().ActiveParticles(), EventEffects::kParticles);
}

}  // namespace
}  // namespace field_tests
