// The three shape powers with their counts and timings, their counters and the piece's sprite.
#include <cmath>

#include "playfield/field_fixture.h"

namespace field_tests {
namespace {

using platform::Key;

// Fixture for the powers in the level scene: a test picks its bought power levels through Begin,
// brings the piece to a shape with Become, presses Up to use that shape's power, then reads the
// flags, counters, labels and sprite. The spawner is off, so a shape falls only where a test drops
// one.
class Powers : public FieldScene {
 protected:
  void Begin(const std::vector<Stored>& stored, int level = 12) {
    // Start writes these entries in order, so a key repeated in `stored` overrides the unlocks put
    // first.
    std::vector<Stored> all = {{keys::kUnlockSquareShapeUnlocked, 1},
                               {keys::kUnlockCircleShapeUnlocked, 1}};
    all.insert(all.end(), stored.begin(), stored.end());
    Start(level, all);
    RunCountdown();
    // Empties the list of started sounds, so that a later count covers only what the test itself
    // sets off.
    Sounds();
  }
  // Steps through the shapes until the wanted one is current. The loop has no limit, so the shape
  // must be unlocked, which Begin sees to for the square and the circle.
  void Become(PlayerShape s) {
    while (player().currentShape != s) pc().SwitchShape(true);
  }
  std::string Label(const char* name) { return h.Get<platform::Label>(name)->text; }
  bool Shown(const char* name) { return h.Find(name)->ActiveInHierarchy(); }
  std::string Sprite() { return piece().GetComponent<platform::SpriteRenderer>()->sprite; }
  // Counts the fired bullets that still exist, inactive ones included: a bullet that has hit
  // something counts until it is destroyed.
  int Bullets() {
    int n = 0;
    for (const auto& o : h.scene().Objects()) {
      n += o->Name() == "TriangleBullet(Clone)" && !o->IsDestroyed() ? 1 : 0;
    }
    return n;
  }
};

// One bought level with the label texts it must give: level 5 means 2 * 5 = 10 shots, 10 shield
// hits and 3 * 5 = 15 seconds.
struct SetUpCase {
  int level;  // bought level of all three powers
  const char *shots, *hits, *seconds;
};

class SetUp : public Powers, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(SetUp, AmountsAndCountersFollowTheBoughtLevels) {
  const SetUpCase& c = GetParam();
  Begin({{keys::kTriangleShootingPowerUpgradeLevel, c.level},
         {keys::kSquareShieldPowerUpgradeLevel, c.level},
         {keys::kCircleImitationPowerUpgradeLevel, c.level}});
  EXPECT_EQ(pc().totalBullets, 2 * c.level);
  EXPECT_EQ(pc().squareShieldHitsRemaining, 2 * c.level);
  EXPECT_FLOAT_EQ(pc().circlePowerTimer, 3.0f * static_cast<float>(c.level));
  EXPECT_EQ(Label("TriangleShoots"), c.shots);
  EXPECT_EQ(Label("SquareShieldHits"), c.hits);
  EXPECT_EQ(Label("CircleImitationTime"), c.seconds);
  for (const char* box :
       {"TriangleShootsContainer", "SquareHitsContainer", "CircleImitationContainer"}) {
    EXPECT_EQ(Shown(box), c.level >= 1) << box;
  }
  // The triangle is the shape at the start; its sprite is entry 0 without shots and entry 1 with
  // shots ready.
  EXPECT_EQ(Sprite(), art::sprite::kTriangle[c.level >= 1 ? 1 : 0]);
  EXPECT_FALSE(pc().isTrianglePowerOn || pc().isSquarePowerOn || pc().isCirclePowerOn);
}

INSTANTIATE_TEST_SUITE_P(Levels, SetUp,
                         ::testing::Values(SetUpCase{0, "0", "0", "0"}, SetUpCase{1, "2", "2", "3"},
                                           SetUpCase{2, "4", "4", "6"},
                                           SetUpCase{5, "10", "10", "15"}));

TEST_F(Powers, AtLevelZeroTheUpArrowDoesNothingOnAnyShape) {
  Begin({});
  for (PlayerShape s : {PlayerShape::Triangle, PlayerShape::Square, PlayerShape::Circle}) {
    Become(s);
    // Drops any sound of the switching, so that the check below hears only the Up key.
    Sounds();
    h.Key(Key::Up);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Bullets(), 0);
    EXPECT_FALSE(pc().isSquarePowerOn);
    EXPECT_FALSE(pc().isCirclePowerOn);
  }
}

TEST_F(Powers, TheTriangleFiresItsShotsAtMostOnePerTenthOfASecond) {
  Begin({{keys::kTriangleShootingPowerUpgradeLevel, 1}});
  h.Key(Key::Up);
  EXPECT_EQ(Bullets(), 1);
  EXPECT_EQ(Label("TriangleShoots"), "1");
  EXPECT_EQ(Sprite(), art::sprite::kTriangle[2]);  // firing
  EXPECT_EQ(Count(Sounds(), art::clip::kShot), 1);
  // Two frames are about 0.033 s, well inside the 0.1 s between shots.
  h.Frames(2);
  h.Key(Key::Up);  // within 0.1 s: no shot
  EXPECT_EQ(Bullets(), 1);
  EXPECT_EQ(Label("TriangleShoots"), "1");
  // Together with the two frames before, more than 0.13 s have passed since the first shot, so the
  // firing sprite is gone and Up works again.
  h.Seconds(0.1);
  EXPECT_EQ(Sprite(), art::sprite::kTriangle[1]);  // ready, one left
  h.Key(Key::Up);
  EXPECT_EQ(Bullets(), 2);
  EXPECT_EQ(Label("TriangleShoots"), "0");
  h.Seconds(0.15);
  EXPECT_EQ(Sprite(), art::sprite::kTriangle[0]);  // none left
  h.Key(Key::Up);
  EXPECT_EQ(Bullets(), 2);
  EXPECT_EQ(pc().totalBullets, 0);
}

TEST_F(Powers, SwitchingToTheSquareRightAfterAShotKeepsTheSquaresSprite) {
  Begin({{keys::kTriangleShootingPowerUpgradeLevel, 1}});
  h.Key(Key::Up);
  h.Key(Key::D);
  EXPECT_EQ(player().currentShape, PlayerShape::Square);
  // Outlasts the shot's 0.1 s: its end must clear the flag without putting a triangle sprite on
  // the square.
  h.Seconds(0.2);
  EXPECT_FALSE(pc().isTrianglePowerOn);
  EXPECT_EQ(Sprite(), art::sprite::kSquare[0]);
}

// A failure in the tenth of a second after a shot hides the piece and ends the shot with it; the
// shot is over, so the triangle can fire again after a continue.
TEST_F(Powers, AShotCutShortByAFailureLeavesTheTriangleReady) {
  Begin({{keys::kTriangleShootingPowerUpgradeLevel, 1}});
  h.Key(Key::Up);
  ASSERT_TRUE(pc().isTrianglePowerOn);
  piece().SetActive(false);
  // One frame is about 0.017 s, so it is the hiding that ends the shot here and not its 0.1 s
  // running out.
  h.Frames(1);
  piece().SetActive(true);
  EXPECT_FALSE(pc().isTrianglePowerOn);
  h.Key(Key::Up);
  // Both bullets are counted: the first is still in the scene beside the one just fired.
  EXPECT_EQ(Bullets(), 2);
}

TEST_F(Powers, TheShieldIsASwitchThatUsesNoHits) {
  Begin({{keys::kSquareShieldPowerUpgradeLevel, 1}});
  Become(PlayerShape::Square);
  EXPECT_EQ(Sprite(), art::sprite::kSquare[1]);
  Sounds();
  h.Key(Key::Up);
  EXPECT_TRUE(pc().isSquarePowerOn);
  EXPECT_EQ(Sprite(), art::sprite::kSquare[2]);
  h.Key(Key::Up);
  EXPECT_FALSE(pc().isSquarePowerOn);
  EXPECT_EQ(Sprite(), art::sprite::kSquare[1]);
  h.Key(Key::Up);
  EXPECT_TRUE(pc().isSquarePowerOn);
  // Three presses (up, down, up) leave both hits of level 1 in place; only a blocked shape takes
  // one.
  EXPECT_EQ(pc().squareShieldHitsRemaining, 2);
  EXPECT_TRUE(Sounds().empty());
  // Leaving the square lowers it.
  h.Key(Key::D);
  EXPECT_FALSE(pc().isSquarePowerOn);
}

TEST_F(Powers, TheShieldDropsTheFrameAfterItsLastHitAndTheNextWrongShapeEndsTheLevel) {
  Begin({{keys::kSquareShieldPowerUpgradeLevel, 1}});
  Become(PlayerShape::Square);
  h.Key(Key::Up);
  for (int hit = 1; hit <= 2; ++hit) {
    // At 6 units per second the 1.2 units take at most 0.2 s, or 12 frames, so the limit of 30
    // leaves ample room.
    GameObject* e = Drop("Enemy", 1.2f);
    for (int i = 0; i < 30 && e->ActiveSelf(); ++i) h.Frames(1);
    EXPECT_FALSE(gm().isGameOver) << hit;
    EXPECT_EQ(pc().squareShieldHitsRemaining, 2 - hit);
  }
  EXPECT_EQ(Label("SquareShieldHits"), "0");
  EXPECT_FALSE(pc().isSquarePowerOn);  // dropped in the frame after the last hit
  EXPECT_EQ(Sprite(), art::sprite::kSquare[0]);
  h.Key(Key::Up);  // no hits left: stays down
  EXPECT_FALSE(pc().isSquarePowerOn);
  GameObject* e = Drop("Enemy", 1.2f);
  for (int i = 0; i < 30 && e->ActiveSelf(); ++i) h.Frames(1);
  EXPECT_TRUE(gm().isGameOver);
}

TEST_F(Powers, TheImitationCountsDownTruncatingAndRunsOnce) {
  Begin({{keys::kCircleImitationPowerUpgradeLevel, 2}});
  Become(PlayerShape::Circle);
  EXPECT_EQ(Label("CircleImitationTime"), "6");
  EXPECT_EQ(Sprite(), art::sprite::kCircle[1]);
  h.Key(Key::Up);
  EXPECT_TRUE(pc().isCirclePowerOn);
  EXPECT_EQ(Sprite(), art::sprite::kCircle[2]);
  EXPECT_EQ(Count(Sounds(), art::clip::kImitation), 1);
  // The label shows the time left truncated toward zero: 5 from the first frame after the start.
  std::vector<std::string> seen;
  // The limit is a second more than the six the power lasts, so a timer that never runs out fails
  // the checks below instead of hanging the test.
  for (int i = 0; i < 7 * 60 && pc().isCirclePowerOn; ++i) {
    const std::string t = Label("CircleImitationTime");
    // Keeps a text only when it changes, so `seen` lists each value once per run of frames; a
    // label that skipped a second or went back up would show in the comparison.
    if (seen.empty() || seen.back() != t) seen.push_back(t);
    EXPECT_EQ(t, std::to_string(static_cast<int>(std::trunc(pc().circlePowerTimer))));
    h.Frames(1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"6", "5", "4", "3", "2", "1", "0"}));
  EXPECT_FALSE(pc().isCirclePowerOn);
  // Exactly zero: the last frame's step must not leave the timer negative.
  EXPECT_EQ(pc().circlePowerTimer, 0);
  EXPECT_EQ(Sprite(), art::sprite::kCircle[0]);
  h.Key(Key::Up);
  EXPECT_FALSE(pc().isCirclePowerOn);
}

TEST_F(Powers, TheImitationRunsOnWhenThePieceLeavesTheCircle) {
  Begin({{keys::kCircleImitationPowerUpgradeLevel, 1}});
  Become(PlayerShape::Circle);
  h.Key(Key::Up);
  h.Key(Key::D);  // to the triangle
  EXPECT_EQ(player().currentShape, PlayerShape::Triangle);
  EXPECT_TRUE(pc().isCirclePowerOn);
  // Just past the 3 s of level 1, so the power has run out while another shape is current.
  h.Seconds(3.1);
  EXPECT_FALSE(pc().isCirclePowerOn);
  EXPECT_EQ(Sprite(), art::sprite::kTriangle[0]);  // the triangle's sprite stays
}

TEST_F(Powers, TheImitationClockStandsStillWhilePaused) {
  Begin({{keys::kCircleImitationPowerUpgradeLevel, 1}});
  Become(PlayerShape::Circle);
  h.Key(Key::Up);
  const float left = pc().circlePowerTimer;
  h.engine().Time().timeScale = 0;
  // Two seconds' worth of frames still run, but with a time scale of 0 they must take nothing off
  // the timer.
  h.Seconds(2);
  EXPECT_FLOAT_EQ(pc().circlePowerTimer, left);
  h.engine().Time().timeScale = 1;
}

}  // namespace
}  // namespace field_tests
