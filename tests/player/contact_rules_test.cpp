// What a falling shape touching the piece does: its own kind is pulled in for a coin, the shield
// absorbs any other, and without it the level ends.
#include "platform/haptics.h"
#include "playfield/field_fixture.h"

namespace field_tests {
namespace {

class Contacts : public FieldScene {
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
  // Drops the shape onto the piece and runs until it touches it.
  GameObject* Hit(const char* tag) {
    GameObject* s = Drop(tag, 1.2f);
    const int before = gm().shapeCount;
    for (int i = 0; i < 30; ++i) {
      h.Frames(1);
      if (!s->ActiveSelf() || !ContactOn(*s) || gm().isGameOver || gm().shapeCount != before) {
        break;
      }
    }
    return s;
  }
};

struct CollectCase {
  PlayerShape shape;
  const char* tag;
};

class Collect : public Contacts, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(Collect, PullsItsOwnKindInForACoin) {
  StartAs(GetParam().shape);
  const int coins = gm().coins;
  GameObject* s = Hit(GetParam().tag);
  const std::vector<std::string> sounds = Sounds();
  EXPECT_EQ(Count(sounds, art::clip::kCoin), 1);
  EXPECT_EQ(gm().coins, coins + 1);
  EXPECT_EQ(gm().shapeCount, 1);
  EXPECT_FALSE(shake().isShaking);
  EXPECT_FALSE(gm().isGameOver);
  // Pulled into the piece: active, without contact, shrinking toward the piece's centre.
  EXPECT_TRUE(s->ActiveSelf());
  EXPECT_FALSE(ContactOn(*s));
  EXPECT_LT(s->LocalScale().x, 1.0f);
  h.Seconds(0.15);
  EXPECT_NEAR(s->LocalScale().x, 0.5f, 0.1f);
  EXPECT_NEAR(s->WorldPosition().x, piece().WorldPosition().x, 1e-4f);
  h.Seconds(0.2);
  // Back in its pool, whole.
  EXPECT_FALSE(s->ActiveSelf());
  EXPECT_EQ(s->LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(ContactOn(*s));
  EXPECT_TRUE(piece().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, Collect,
                         ::testing::Values(CollectCase{PlayerShape::Triangle, "Triangle"},
                                           CollectCase{PlayerShape::Square, "Square"},
                                           CollectCase{PlayerShape::Circle, "Circle"}));

TEST_F(Contacts, ThePullInAimsWhereThePieceWasAtTheContact) {
  StartAs(PlayerShape::Triangle);
  GameObject* s = Hit("Triangle");
  const float x0 = piece().WorldPosition().x;
  h.Key(platform::Key::Right);  // the piece moves on; the shape does not follow
  h.Seconds(0.2);
  EXPECT_NEAR(s->WorldPosition().x, x0, 1e-4f);
}

struct FatalCase {
  const char* name;
  PlayerShape shape;
  const char* tag;
  const char* ownBurst;
};

class Fatal : public Contacts, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(Fatal, AnyOtherShapeEndsTheLevelWithThePlayersOwnBurst) {
  const FatalCase& c = GetParam();
  StartAs(c.shape);
  const int coins = gm().coins;
  GameObject* s = Hit(c.tag);
  EXPECT_TRUE(gm().isGameOver);
  EXPECT_FALSE(s->ActiveSelf());
  EXPECT_EQ(Bursts(c.ownBurst), 1);
  for (const char* b : {"ParticleEffectTemplate", "ParticleEffectTemplateTriangle",
                        "ParticleEffectTemplateSquare", "ParticleEffectTemplateCircle"}) {
    if (std::string(b) != c.ownBurst) {
      EXPECT_EQ(Bursts(b), 0) << b;
    }
  }
  EXPECT_TRUE(shake().isShaking);
  EXPECT_EQ(gm().coins, coins);
  EXPECT_EQ(gm().shapeCount, 0);
  EXPECT_FALSE(piece().ActiveSelf());  // hidden by the level controller
  // The 0.5 s game-over shake.
  h.Seconds(0.4);
  EXPECT_TRUE(shake().isShaking);
  h.Seconds(0.2);
  EXPECT_FALSE(shake().isShaking);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fatal,
                         ::testing::Values(FatalCase{"TriangleMeetsEnemy", PlayerShape::Triangle,
                                                     "Enemy", "ParticleEffectTemplateTriangle"},
                                           FatalCase{"TriangleMeetsCircle", PlayerShape::Triangle,
                                                     "Circle", "ParticleEffectTemplateTriangle"},
                                           FatalCase{"SquareMeetsTriangle", PlayerShape::Square,
                                                     "Triangle", "ParticleEffectTemplateSquare"},
                                           FatalCase{"CircleMeetsEnemy", PlayerShape::Circle,
                                                     "Enemy", "ParticleEffectTemplateCircle"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A paid continue starts a countdown during which the piece cannot move; a circle the offer left
// falling in its lane used to end the level then, before the player could act. It glances off,
// and from "GO!" on a wrong shape ends the level again.
TEST_F(Contacts, AContinueIsNotLostToAShapeThatArrivesBeforeGo) {
  StartAs(PlayerShape::Triangle);
  gm().currentTime = gm().currentLevelPreset->time - 20;  // 20 s played: the offer is made
  Hit("Enemy");
  ASSERT_TRUE(gm().isContinuePanelActive);
  gm().ContinueGame();
  h.Frames(1);
  ASSERT_TRUE(gm().isPaused);
  GameObject* circle = Hit("Circle");
  EXPECT_FALSE(circle->ActiveSelf());
  EXPECT_FALSE(gm().isGameOver);
  EXPECT_TRUE(piece().ActiveSelf());
  EXPECT_EQ(Bursts("ParticleEffectTemplateCircle"), 1);
  RunCountdown();
  Hit("Circle");
  EXPECT_TRUE(gm().isGameOver);
  EXPECT_TRUE(h.Find("GameOverPanel")->ActiveSelf());
}

struct AbsorbCase {
  const char* tag;
  const char* burst;
};

class Absorb : public Contacts, public ::testing::WithParamInterface<AbsorbCase> {};

TEST_P(Absorb, TheShieldTakesAnyOtherShapeForACoinAndAHit) {
  StartAs(PlayerShape::Square, {{keys::kSquareShieldPowerUpgradeLevel, 1}});
  h.Key(platform::Key::Up);
  ASSERT_TRUE(pc().isSquarePowerOn);
  Sounds();
  const int coins = gm().coins;
  GameObject* s = Hit(GetParam().tag);
  EXPECT_FALSE(gm().isGameOver);
  EXPECT_FALSE(s->ActiveSelf());  // vanishes at once
  EXPECT_EQ(Bursts(GetParam().burst), 1);
  EXPECT_EQ(gm().coins, coins + 1);
  EXPECT_EQ(gm().shapeCount, 1);
  EXPECT_EQ(Count(Sounds(), art::clip::kShieldHit), 1);
  EXPECT_TRUE(shake().isShaking);
  EXPECT_EQ(pc().squareShieldHitsRemaining, 1);
  EXPECT_EQ(h.Get<platform::Label>("SquareShieldHits")->text, "1");
  h.Seconds(0.25);
  EXPECT_FALSE(shake().isShaking);  // 0.2 s
  EXPECT_TRUE(piece().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, Absorb,
                         ::testing::Values(AbsorbCase{"Enemy", "ParticleEffectTemplate"},
                                           AbsorbCase{"Triangle", "ParticleEffectTemplateTriangle"},
                                           AbsorbCase{"Circle", "ParticleEffectTemplateCircle"}));

TEST_F(Contacts, TheShieldStillLetsTheOwnKindBeCollected) {
  StartAs(PlayerShape::Square, {{keys::kSquareShieldPowerUpgradeLevel, 1}});
  h.Key(platform::Key::Up);
  GameObject* s = Hit("Square");
  EXPECT_TRUE(s->ActiveSelf());
  EXPECT_FALSE(ContactOn(*s));
  EXPECT_EQ(pc().squareShieldHitsRemaining, 2);  // no hit used
}

TEST_F(Contacts, ABulletOrTheBorderTouchingThePieceDoesNothing) {
  StartAs(PlayerShape::Triangle, {{keys::kTriangleShootingPowerUpgradeLevel, 1}});
  player().OnContactBegin(*h.Find("Border"));
  h.Key(platform::Key::Up);
  GameObject* bullet = h.Find("TriangleBullet(Clone)");
  ASSERT_NE(bullet, nullptr);
  player().OnContactBegin(*bullet);
  h.Frames(2);
  EXPECT_FALSE(gm().isGameOver);
  EXPECT_EQ(gm().coins, 0);
  EXPECT_TRUE(piece().ActiveSelf());
  EXPECT_TRUE(bullet->ActiveSelf());
}

// A shape pulled in, or cut short in its pull-in, comes out of its pool whole and counts again.
TEST_F(Contacts, ACollectedShapeHandedOutAgainIsCollectedLikeAnyOther) {
  StartAs(PlayerShape::Triangle, {}, 2);
  GameObject* first = Hit("Triangle");
  h.Seconds(0.4);
  ASSERT_FALSE(first->ActiveSelf());
  // Hand out triangles until that one comes round again.
  GameObject* again = nullptr;
  for (int i = 0; i < 40 && again != first; ++i) {
    again = pooler().SpawnFromPool("Triangle", {layout::kLaneX[3], 7, 0}, 0);
  }
  ASSERT_EQ(again, first);
  again->SetWorldPosition({piece().WorldPosition().x, piece().WorldPosition().y + 1.2f, 0});
  for (GameObject* o : Active("Triangle")) {
    if (o != again) pooler().ReturnToPool(o);
  }
  const int coins = gm().coins;
  for (int i = 0; i < 30 && ContactOn(*again); ++i) h.Frames(1);
  EXPECT_EQ(gm().coins, coins + 1);
  EXPECT_EQ(gm().shapeCount, 2);
}

TEST_F(Contacts, AShapeWhosePullInWasCutShortComesOutWhole) {
  StartAs(PlayerShape::Triangle, {}, 2);
  GameObject* pulled = Hit("Triangle");
  ASSERT_FALSE(ContactOn(*pulled));
  // The piece is hidden mid pull-in (a failure elsewhere): its sequences end with it.
  piece().SetActive(false);
  h.Seconds(0.5);
  EXPECT_FALSE(ContactOn(*pulled));
  pooler().ReturnToPool(pulled);  // as the continue clearing does
  piece().SetActive(true);
  GameObject* again = nullptr;
  for (int i = 0; i < 40 && again != pulled; ++i) {
    again = pooler().SpawnFromPool("Triangle", {layout::kLaneX[3], 7, 0}, 0);
  }
  ASSERT_EQ(again, pulled);
  EXPECT_TRUE(ContactOn(*again));
  EXPECT_EQ(again->LocalScale(), (Vec3{1, 1, 1}));
}

// The device's pulses: strong on a hit (the shield's or the last), light on a coin, none at all
// once the player switched vibration off.
struct PulseCase {
  const char* name;
  PlayerShape shape;
  const char* tag;
  bool shield;
  int vibration;  // stored "Vibration"; -1: never stored (a first start)
  std::vector<platform::Haptics::Pulse> pulses;
};

class Pulses : public Contacts, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(Pulses, FollowTheContactAndTheSwitch) {
  const PulseCase& c = GetParam();
  auto haptics = std::make_shared<platform::RecordingHaptics>();
  h.engine().SetService<platform::Haptics>(haptics);
  std::vector<Stored> stored;
  if (c.shield) stored.push_back({keys::kSquareShieldPowerUpgradeLevel, 1});
  if (c.vibration >= 0) stored.push_back({keys::kVibration, c.vibration});
  StartAs(c.shape, stored);
  if (c.shield) {
    h.Key(platform::Key::Up);
    ASSERT_TRUE(pc().isSquarePowerOn);
  }
  Hit(c.tag);
  EXPECT_EQ(haptics->played, c.pulses);
}

using P = platform::Haptics::Pulse;
INSTANTIATE_TEST_SUITE_P(
    Cases, Pulses,
    ::testing::Values(
        PulseCase{"CoinOnAFirstStart", PlayerShape::Triangle, "Triangle", false, -1, {P::Coin}},
        PulseCase{"FatalHit", PlayerShape::Triangle, "Enemy", false, 1, {P::Hit}},
        PulseCase{"ShieldHit", PlayerShape::Square, "Enemy", true, 1, {P::Hit}},
        PulseCase{"CoinSwitchedOff", PlayerShape::Triangle, "Triangle", false, 0, {}},
        PulseCase{"HitSwitchedOff", PlayerShape::Triangle, "Enemy", false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace field_tests
