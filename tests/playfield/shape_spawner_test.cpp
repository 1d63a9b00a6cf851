// The spawner in the real level scene: the kind table per group, its timing, the lanes, the
// continue clearing and the imitation spawn.
#include <map>

#include "field_fixture.h"

namespace field_tests {
namespace {

class Spawner : public FieldScene {
 protected:
  // Starts `level` with the spawner running and the piece unable to touch anything, then plays
  // the countdown.
  void StartSpawning(int level, const std::vector<Stored>& stored = {}) {
    Start(level, stored, /*withSpawner=*/true);
    piece().GetComponent<platform::ContactShape>()->enabled = false;
    RunCountdown();
  }
  // Hand-outs so far per tag, counted on the pooled shapes themselves.
  std::map<std::string, int> HandOuts() {
    std::map<std::string, int> n;
    for (const auto& o : h.scene().Objects()) {
      if (auto* f = o->GetComponent<playfield::FallingShape>()) {
        n[o->Tag()] += static_cast<int>(f->HandOuts());
      }
    }
    return n;
  }
  int Total() {
    int t = 0;
    for (const auto& [tag, n] : HandOuts()) t += n;
    return t;
  }
  // The next frame runs a spawn tick.
  void TickNextFrame() { spawner().timer = spawner().spawnInterval; }
};

TEST(SpawnerGroups, LevelsMapToGroupsOfFiveAndOutsideLevelsToTheNearest) {
  const struct {
    int level, group;
  } cases[] = {{1, 0},  {5, 0}, {6, 1},  {10, 1}, {11, 2},
               {15, 2}, {0, 0}, {-7, 0}, {16, 2}, {99, 2}};
  for (const auto& c : cases) EXPECT_EQ(ShapeSpawner::GroupOf(c.level), c.group) << c.level;
}

struct KindCase {
  int level;
  // Expected share of each kind, in sevenths, fifths or thirds as the table weights them.
  double enemy, triangle, square, circle;
};

class KindTable : public Spawner, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTable, ReleasesTheGroupsKindsAtTheTablesWeights) {
  const KindCase& c = GetParam();
  StartSpawning(c.level);
  EXPECT_EQ(ShapeSpawner::CurrentLevel, c.level);
  const int before = Total();
  spawner().spawnInterval = 0.001f;  // one spawn every frame
  const int frames = 1500;           // within level 1's 30 seconds
  h.Frames(frames);
  auto n = HandOuts();
  const int total = Total() - before;
  ASSERT_EQ(total, frames);
  const double want[] = {c.enemy, c.triangle, c.square, c.circle};
  const char* tags[] = {playfield::kEnemyTag, playfield::kTriangleTag, playfield::kSquareTag,
                        playfield::kCircleTag};
  for (int k = 0; k < 4; ++k) {
    const double share = static_cast<double>(n[tags[k]]) / total;
    if (want[k] == 0) {
      EXPECT_EQ(n[tags[k]], 0) << tags[k];
    } else {
      EXPECT_NEAR(share, want[k], 0.04) << tags[k];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KindTable,
                         ::testing::Values(KindCase{1, 2.0 / 3, 1.0 / 3, 0, 0},
                                           KindCase{5, 2.0 / 3, 1.0 / 3, 0, 0},
                                           KindCase{6, 3.0 / 5, 1.0 / 5, 1.0 / 5, 0},
                                           KindCase{11, 4.0 / 7, 1.0 / 7, 1.0 / 7, 1.0 / 7},
                                           KindCase{15, 4.0 / 7, 1.0 / 7, 1.0 / 7, 1.0 / 7}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

TEST_F(Spawner, CopiesTheLevelsTuningAtSceneStart) {
  Start(15, {}, true);
  EXPECT_FLOAT_EQ(spawner().spawnInterval, gm().currentLevelPreset->spawnFrequency);
  EXPECT_FLOAT_EQ(spawner().spawnSpeed, gm().currentLevelPreset->spawnSpeed);
  EXPECT_EQ(spawner().ShapeTemplatesLevels[0].size(), 3u);
  EXPECT_EQ(spawner().ShapeTemplatesLevels[1].size(), 5u);
  EXPECT_EQ(spawner().ShapeTemplatesLevels[2].size(), 7u);
}

TEST_F(Spawner, ReleasesNothingBeforeGoButKeepsResettingItsTimer) {
  // The first tutorial is due: the countdown does not run and `startGame` stays unset.
  h.store().SetInt(keys::kShowTutorial1, 0);
  h.store().SetInt(keys::kSelectedLevel, 1);
  h.Load("Levels");
  ASSERT_FALSE(gm().startGame);
  for (int i = 0; i < 6 * 60; ++i) {
    h.Frames(1);
    ASSERT_LT(spawner().timer, spawner().spawnInterval);
  }
  EXPECT_EQ(Total(), 0);
}

TEST_F(Spawner, ReleasesNothingWhilePausedOverOrWon) {
  StartSpawning(3);
  const struct {
    const char* name;
    bool GameManager::*flag;
  } flags[] = {{"isPaused", &GameManager::isPaused},
               {"isGameOver", &GameManager::isGameOver},
               {"isWinning", &GameManager::isWinning}};
  for (const auto& f : flags) {
    gm().*(f.flag) = true;
    const int before = Total();
    TickNextFrame();
    h.Frames(1);
    EXPECT_EQ(Total(), before) << f.name;
    EXPECT_EQ(spawner().timer, 0) << f.name;  // the tick still resets the timer
    gm().*(f.flag) = false;
  }
  const int before = Total();
  TickNextFrame();
  h.Frames(1);
  EXPECT_EQ(Total(), before + 1);
}

TEST_F(Spawner, ReleasesAtMostOneShapePerFrameAndDropsTheRestOfTheInterval) {
  StartSpawning(2);
  spawner().spawnInterval = 0.0001f;
  const int before = Total();
  h.Frames(30);
  EXPECT_EQ(Total() - before, 30);
  // A long frame does not catch up either.
  spawner().spawnInterval = 0.5f;
  spawner().timer = 0;
  const int mid = Total();
  h.engine().RunFrame({}, 2.0);
  EXPECT_EQ(Total() - mid, 1);
  EXPECT_EQ(spawner().timer, 0);
}

TEST_F(Spawner, PlacesShapesOnTheLanesAboveTheTopAtTheFieldsScale) {
  StartSpawning(11);
  for (int i = 0; i < 40; ++i) {
    TickNextFrame();
    h.engine().RunFrame({}, 0);  // no time passes: the shape stays where it was released
    GameObject* s = spawner().shape;
    ASSERT_NE(s, nullptr);
    const Vec3 p = s->WorldPosition();
    const bool onLane = std::any_of(std::begin(layout::kLaneX), std::end(layout::kLaneX),
                                    [&](float x) { return std::abs(x - p.x) < 1e-5f; });
    EXPECT_TRUE(onLane) << p.x;
    EXPECT_FLOAT_EQ(p.y, layout::kSpawnY);
    EXPECT_GT(p.y, 5.0f);  // above the camera's top edge
    EXPECT_EQ(s->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(s->GetComponent<platform::Body>()->velocity.y, -spawner().spawnSpeed);
  }
}

TEST_F(Spawner, DrawsTheLaneBeforeTheKind) {
  StartSpawning(6);
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    platform::Random expect(seed);
    const int lane = expect.Range(0, 4);
    const int kind = expect.Range(0, 5);
    h.engine().GetRandom().Seed(seed);
    TickNextFrame();
    h.engine().RunFrame({}, 0);
    GameObject* s = spawner().shape;
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->WorldPosition().x, layout::kLaneX[lane]) << seed;
    const char* kinds[] = {"Enemy", "Enemy", "Enemy", "Triangle", "Square"};
    EXPECT_EQ(s->Tag(), kinds[kind]) << seed;
  }
}

TEST_F(Spawner, TheContinueOfferClearsEverythingButCirclesWithoutBursts) {
  Start(11);
  RunCountdown();
  std::vector<GameObject*> cleared = {Drop("Enemy", 3), Drop("Triangle", 4), Drop("Square", 5),
                                      Drop("Enemy", 6)};
  GameObject* circle = Drop("Circle", 7);
  h.Find("ShapeSpawner")->SetActive(true);
  gm().isContinuePanelActiveShapes = true;
  h.Frames(1);
  for (GameObject* o : cleared) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
  EXPECT_TRUE(circle->ActiveSelf());
  for (const char* b : {"ParticleEffectTemplate", "ParticleEffectTemplateTriangle",
                        "ParticleEffectTemplateSquare", "ParticleEffectTemplateCircle"}) {
    EXPECT_EQ(Bursts(b), 0) << b;
  }
  // And again every frame while the offer stays open.
  GameObject* late = Drop("Triangle", 3);
  h.Frames(1);
  EXPECT_FALSE(late->ActiveSelf());
}

struct ImitationCase {
  const char* name;
  int storedCircleLevel;
  bool imitating;
  bool expectImitation;
};

class ImitationSpawn : public Spawner, public ::testing::WithParamInterface<ImitationCase> {};

TEST_P(ImitationSpawn, BurstsTheFieldAndReleasesACircleOnlyWhileTheImitationRuns) {
  const ImitationCase& c = GetParam();
  StartSpawning(3, {{keys::kCircleImitationPowerUpgradeLevel, c.storedCircleLevel}});
  GameObject* e = Drop("Enemy", 3);
  GameObject* t = Drop("Triangle", 4);
  GameObject* s = Drop("Square", 5);
  pc().isCirclePowerOn = c.imitating;
  GameObject* lastShape = spawner().shape;
  const int circlesBefore = HandOuts()["Circle"];
  TickNextFrame();
  h.Frames(1);
  pc().isCirclePowerOn = false;
  if (c.expectImitation) {
    for (GameObject* o : {e, t, s}) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
    EXPECT_EQ(Bursts("ParticleEffectTemplate"), 1);
    EXPECT_EQ(Bursts("ParticleEffectTemplateTriangle"), 1);
    EXPECT_EQ(Bursts("ParticleEffectTemplateSquare"), 1);
    EXPECT_EQ(HandOuts()["Circle"], circlesBefore + 1);
    EXPECT_EQ(Active("Circle").size(), 1u);
    EXPECT_EQ(spawner().shape, lastShape);  // no kind was drawn
  } else {
    for (GameObject* o : {e, t, s}) EXPECT_TRUE(o->ActiveSelf()) << o->Name();
    EXPECT_EQ(Bursts("ParticleEffectTemplate"), 0);
    EXPECT_EQ(HandOuts()["Circle"], 0);  // level 3 draws enemies and triangles only
    EXPECT_NE(spawner().shape, lastShape);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImitationSpawn,
                         ::testing::Values(ImitationCase{"Running", 1, true, true},
                                           ImitationCase{"NotRunning", 1, false, false},
                                           ImitationCase{"RunningButNothingStored", 0, true,
                                                         false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spawner, AnImitationSpawnOnAnEmptyFieldReleasesOnlyTheCircle) {
  StartSpawning(7, {{keys::kCircleImitationPowerUpgradeLevel, 2}});
  pc().isCirclePowerOn = true;
  TickNextFrame();
  h.Frames(1);
  EXPECT_EQ(Active("Circle").size(), 1u);
  EXPECT_TRUE(Active("Enemy").empty());
  EXPECT_EQ(Bursts("ParticleEffectTemplate"), 0);
}

// Level 15 at its own rate for its whole time, plain and with the imitation switching on and
// off: no pool grows, and no shape is taken from mid-screen back to the top while another of its
// kind waits off the field.
struct RateCase {
  const char* name;
  bool imitation;
};

class Level15Rate : public Spawner, public ::testing::WithParamInterface<RateCase> {};

TEST_P(Level15Rate, PoolsNeverGrowNorSnatchAFallingShape) {
  StartSpawning(15, {{keys::kCircleImitationPowerUpgradeLevel, 5}});
  uint32_t lastBeforePlay = 0;
  for (const auto& o : h.scene().Objects()) lastBeforePlay = std::max(lastBeforePlay, o->Id());
  const float seconds = gm().currentLevelPreset->time;
  for (int i = 0; i < static_cast<int>(seconds * 60) - 2; ++i) {
    pc().isCirclePowerOn = GetParam().imitation && (i / 600) % 2 == 1;
    h.Frames(1);
  }
  EXPECT_FALSE(gm().isWinning);
  EXPECT_EQ(pooler().ClonesOf("Enemy"), layout::kEnemyPoolSize);
  for (const char* t : {"Triangle", "Square", "Circle"}) {
    EXPECT_EQ(pooler().ClonesOf(t), layout::kKindPoolSize) << t;
  }
  EXPECT_GT(Total(), 120);
  EXPECT_EQ(pooler().HandOutsInPlay(), 0);
  // Nothing is created during play but bursts (and bullets, which this run fires none of).
  for (const auto& o : h.scene().Objects()) {
    if (o->Id() > lastBeforePlay) {
      EXPECT_NE(o->Name().find("(Clone)"), std::string::npos) << o->Name();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Level15Rate,
                         ::testing::Values(RateCase{"Plain", false}, RateCase{"Imitation", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace field_tests
