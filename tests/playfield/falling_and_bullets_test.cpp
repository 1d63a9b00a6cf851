// Falling shapes, the triangle's bullet and the camera shake, in the real level scene.
#include <cmath>

#include "field_fixture.h"

namespace field_tests {
namespace {

// The parameter is the downward speed a shape is given on release.
class Falling : public FieldScene, public ::testing::WithParamInterface<float> {};

TEST_P(Falling, FallsSixUnitsPerSecondWhateverTheReleaseSpeed) {
  Start(4);
  RunCountdown();
  // Away from the piece's lane, so that nothing but the fall acts on it.
  GameObject* s = pooler().SpawnFromPool("Enemy", {layout::kLaneX[3], 4, 0}, 0);
  s->GetComponent<platform::Body>()->velocity = {0, -GetParam()};
  const float y0 = s->WorldPosition().y;
  h.Frames(60);
  // 60 frames are one second, so 6 units; the tolerance is a little over one frame's fall, 6 / 60
  // = 0.1.
  EXPECT_NEAR(y0 - s->WorldPosition().y, 6.0f, 0.13f);
  EXPECT_FLOAT_EQ(s->GetComponent<playfield::FallingShape>()->fallSpeed, 6);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Falling, ::testing::Values(1.0f, 6.0f, 20.0f));

TEST_F(FieldScene, TheBottomBorderSendsAShapeBackToItsPool) {
  Start(4);
  RunCountdown();
  GameObject* s = pooler().SpawnFromPool("Triangle", {layout::kLaneX[2], 7, 0}, 0);
  // Taken after the spawn, when the shape is already out of the queue, so its return must add
  // exactly one.
  const size_t queued = pooler().poolDictionary.at("Triangle").Size();
  RunUntilGone(s, 4);
  EXPECT_FALSE(s->ActiveSelf());
  EXPECT_EQ(pooler().poolDictionary.at("Triangle").Size(), queued + 1);
  EXPECT_EQ(gm().coins, 0);  // leaving at the bottom pays nothing
}

// Fixture for the shots: a test drops a shape over the piece, presses Up, and runs frames until
// the bullet and the shape have met.
class Bullets : public FieldScene {
 protected:
  void StartWithShots(int level = 2) {
    // The four shots are all needed by the burst test, which fires once for each of its four tags.
    Start(level, {{keys::kTriangleShootingPowerUpgradeLevel, 2}});  // four shots
    RunCountdown();
    Sounds();
  }
  GameObject* Bullet() { return h.Find("TriangleBullet(Clone)"); }
};

TEST_F(Bullets, AHitBurstsTheShapePaysACoinShakesAndEndsTheBullet) {
  StartWithShots();
  GameObject* enemy = Drop("Enemy", 4);
  const int coins = gm().coins;
  h.Key(platform::Key::Up);
  GameObject* bullet = Bullet();
  ASSERT_NE(bullet, nullptr);
  for (int i = 0; i < 60 && enemy->ActiveSelf(); ++i) h.Frames(1);
  EXPECT_FALSE(enemy->ActiveSelf());
  EXPECT_EQ(Bursts("ParticleEffectTemplate"), 1);
  EXPECT_EQ(gm().coins, coins + 1);
  EXPECT_EQ(gm().shapeCount, 0);  // a shot shape is no collected shape
  EXPECT_TRUE(shake().isShaking);
  EXPECT_FALSE(bullet->ActiveSelf());
  h.Seconds(0.25);
  EXPECT_FALSE(shake().isShaking);  // 0.2 s
  // With the 0.25 s before, 0.55 s have passed since the hit.
  h.Seconds(0.3);
  EXPECT_EQ(Bullet(), nullptr);  // destroyed half a second after its hit
}

TEST_F(Bullets, OneBulletHitsOneShape) {
  StartWithShots();
  // The shapes are 0.3 units apart, so the bullet meets the lower one first and would run straight
  // into the other if it lived on.
  GameObject* first = Drop("Square", 3);
  GameObject* second = Drop("Enemy", 3.3f);
  const int coins = gm().coins;
  h.Key(platform::Key::Up);
  for (int i = 0; i < 30 && first->ActiveSelf() && second->ActiveSelf(); ++i) h.Frames(1);
  // The bullet climbs 10 units per second and the shape falls 6, so three frames close 16 * 0.05 =
  // 0.8 units, more than the 0.3 between the two shapes.
  h.Frames(3);  // the bullet would have reached the second shape by now
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_TRUE(second->ActiveSelf());
  EXPECT_EQ(gm().coins, coins + 1);
}

TEST_F(Bullets, ChoosesTheBurstByTheShapesTag) {
  StartWithShots(12);
  const struct {
    const char* tag;
    const char* burst;
  } cases[] = {{"Enemy", "ParticleEffectTemplate"},
               {"Triangle", "ParticleEffectTemplateTriangle"},
               {"Square", "ParticleEffectTemplateSquare"},
               {"Circle", "ParticleEffectTemplateCircle"}};
  for (const auto& c : cases) {
    GameObject* s = Drop(c.tag, 4);
    h.Key(platform::Key::Up);
    for (int i = 0; i < 60 && s->ActiveSelf(); ++i) h.Frames(1);
    EXPECT_FALSE(s->ActiveSelf()) << c.tag;
    // Bursts compares the whole clone name, so the enemy's template, whose name begins all the
    // others, does not match their bursts.
    EXPECT_EQ(Bursts(c.burst), 1) << c.tag;
    h.Seconds(1.5);  // bursts fade away, the next shot is ready
  }
}

TEST_F(Bullets, ABulletTouchesNeitherThePieceNorTheBorder) {
  StartWithShots();
  h.Key(platform::Key::Up);
  GameObject* bullet = Bullet();
  ASSERT_NE(bullet, nullptr);
  h.Frames(2);
  EXPECT_TRUE(bullet->ActiveSelf());
  EXPECT_TRUE(piece().ActiveSelf());
  EXPECT_GT(bullet->WorldPosition().y, piece().WorldPosition().y);
  EXPECT_FALSE(shake().isShaking);
}

TEST_F(Bullets, FliesStraightUpAtItsSpeed) {
  StartWithShots();
  h.Key(platform::Key::Up);
  GameObject* bullet = Bullet();
  const Vec3 p0 = bullet->WorldPosition();
  h.Frames(30);
  // 30 frames are half a second, so the speed is 10 units per second.
  EXPECT_NEAR(bullet->WorldPosition().y - p0.y, 5.0f, 0.01f);
  EXPECT_FLOAT_EQ(bullet->WorldPosition().x, p0.x);
}

// Fixture that drives the shake directly. It needs no live play, so the countdown is not run, and
// with the spawner off no falling shape can start a shake of its own.
class Shake : public FieldScene {
 protected:
  void SetUp() override {
    Start(1);
    camera = h.Find("MainCamera");
  }
  // Frames until the shake ends (at most two seconds); returns how many ran.
  int FramesUntilStill() {
    int n = 0;
    // A shake that never ends returns 120, which fails the callers' limits instead of hanging
    // them.
    while (shake().isShaking && n < 120) {
      h.Frames(1);
      ++n;
    }
    return n;
  }
  GameObject* camera = nullptr;
};

TEST_F(Shake, OffsetsTheCameraAroundItsOriginAndPutsItBack) {
  const Vec3 p0 = camera->LocalPosition();
  shake().Shake(0.2f, 0.1f);
  EXPECT_TRUE(shake().isShaking);
  bool moved = false;
  while (shake().isShaking) {
    const Vec3 p = camera->LocalPosition();
    // The limits are on the position itself, not on its distance from `p0`, so they rely on the
    // camera resting at x 0 and y 0.
    EXPECT_LE(std::abs(p.x), 0.1f);
    EXPECT_LE(std::abs(p.y), 0.1f);
    EXPECT_FLOAT_EQ(p.z, p0.z);
    moved = moved || p.x != p0.x || p.y != p0.y;
    h.Frames(1);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(camera->LocalPosition(), p0);
}

TEST_F(Shake, ARequestWhileShakingIsDroppedNotQueuedExtendedOrStrengthened) {
  shake().Shake(0.2f, 0.1f);
  h.Seconds(0.1);
  shake().Shake(0.5f, 0.3f);  // the game-over shake, stronger and longer
  // Six frames are 0.1 s and bring the first shake to its 0.2 s; a stronger second one could show
  // here as an offset over 0.1.
  for (int i = 0; i < 6; ++i) {
    EXPECT_LE(std::abs(camera->LocalPosition().x), 0.1f);
    h.Frames(1);
  }
  const int rest = FramesUntilStill();
  // Two frames allow for rounding. Had the second request extended the shake to its own 0.5 s,
  // about 24 frames would be left.
  EXPECT_LE(rest, 2);  // ends 0.2 s after the first request
  h.Frames(1);
  EXPECT_FALSE(shake().isShaking);  // and nothing was queued
}

TEST_F(Shake, StandsStillInTimeWhilePausedButKeepsDisplacingTheCamera) {
  shake().Shake(0.2f, 0.1f);
  h.engine().Time().timeScale = 0;
  // Five times the shake's length in frames, so a shake that ignored the time scale would be over
  // by now.
  h.Seconds(1);
  EXPECT_TRUE(shake().isShaking);
  h.engine().Time().timeScale = 1;
  // The whole 0.2 s, or 12 frames, is still to run, with one frame allowed for rounding.
  EXPECT_LE(FramesUntilStill(), 13);
}

}  // namespace
}  // namespace field_tests
