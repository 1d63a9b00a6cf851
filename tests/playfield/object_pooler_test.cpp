// The pools: hand-out order with the queue that keeps what it handed out, growth by one entry per
// return, a still-falling object placed anew, the warnings, and shapes that come out whole.
#include <memory>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "playfield/falling_shape.h"
#include "playfield/object_pooler.h"
#include "support/harness.h"

namespace {

using platform::GameObject;
using playfield::ObjectPooler;

// A scene with one pool manager and the given pool definitions; the templates carry a tag, a
// body and a contact shape, as the shapes of the level scene do.
class PoolScene : public ::testing::Test {
 protected:
  void Build(std::vector<std::pair<std::string, int>> defs) {
    engine = std::make_unique<platform::Engine>(std::make_unique<platform::MemoryMedium>(),
                                                /*echoLog=*/false);
    engine->RegisterScene("Test", [defs](platform::Scene& s) {
      std::vector<playfield::Pool> pools;
      for (const auto& [tag, size] : defs) {
        GameObject& t = s.CreateObject(tag + "ShapeTemplate");
        t.SetTag(tag);
        t.SetLocalPosition({0, 40, 0});
        t.AddComponent<playfield::FallingShape>();
        t.AddComponent<platform::Body>();
        t.AddComponent<platform::ContactShape>();
        t.SetActive(false);
        pools.push_back({tag, &t, size});
      }
      s.CreateObject("ObjectPooler").AddComponent<ObjectPooler>().pools = pools;
    });
    ASSERT_TRUE(engine->LoadSceneNow("Test"));
    pooler = ObjectPooler::Instance.Get();
    ASSERT_NE(pooler, nullptr);
  }
  GameObject* Out(const char* tag, platform::Vec3 at = {}) {
    return pooler->SpawnFromPool(tag, at, 0);
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (const auto& l : engine->GetLog().Take()) {
      if (l.level == platform::LogLevel::Warning) out.push_back(l.text);
    }
    return out;
  }

  std::unique_ptr<platform::Engine> engine;
  ObjectPooler* pooler = nullptr;
};

TEST_F(PoolScene, ClonesEveryShapeInactiveAtSceneStart) {
  Build({{"Enemy", 3}, {"Circle", 2}});
  EXPECT_EQ(pooler->ClonesOf("Enemy"), 3);
  EXPECT_EQ(pooler->ClonesOf("Circle"), 2);
  EXPECT_EQ(pooler->poolDictionary.at("Enemy").Size(), 3u);
  for (int i = 1; i <= 3; ++i) {
    GameObject* o = engine->ActiveScene()->Find("EnemyShape" + std::to_string(i));
    ASSERT_NE(o, nullptr) << i;
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(o->Tag(), "Enemy");
  }
}

struct OrderCase {
  const char* name;
  int returnAfterHandOut;  // return the object of this hand-out (1-based) right after it; 0: none
  std::vector<int> expected;
};

class HandOutOrder : public PoolScene, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(HandOutOrder, CyclesThroughTheQueueThatKeepsWhatItHandedOut) {
  Build({{"Enemy", 3}});
  const OrderCase& c = GetParam();
  std::vector<GameObject*> abc;
  for (int i = 1; i <= 3; ++i) {
    abc.push_back(engine->ActiveScene()->Find("EnemyShape" + std::to_string(i)));
  }
  std::vector<int> got;
  for (size_t k = 1; k <= c.expected.size(); ++k) {
    GameObject* o = Out("Enemy");
    ASSERT_NE(o, nullptr);
    got.push_back(static_cast<int>(std::find(abc.begin(), abc.end(), o) - abc.begin()));
    if (static_cast<int>(k) == c.returnAfterHandOut) pooler->ReturnToPool(o);
  }
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(pooler->ClonesOf("Enemy"), 3);  // never grown
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandOutOrder,
    ::testing::Values(OrderCase{"NothingReturned", 0, {0, 1, 2, 0, 1, 2, 0}},
                      // A returned right after its first hand-out stands in the queue twice.
                      OrderCase{"AReturnedAtOnce", 1, {0, 1, 2, 0, 0, 1, 2, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolScene, EveryReturnAddsOneEntryAlsoForAnInactiveObject) {
  Build({{"Square", 2}});
  GameObject* a = Out("Square");
  EXPECT_EQ(pooler->poolDictionary.at("Square").Size(), 2u);  // handed out and queued again
  pooler->ReturnToPool(a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pooler->poolDictionary.at("Square").Size(), 3u);
  pooler->ReturnToPool(a);  // already inactive: stays so, one more entry
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pooler->poolDictionary.at("Square").Size(), 4u);
}

TEST_F(PoolScene, AnObjectStillFallingIsPlacedAnewAndStaysActive) {
  Build({{"Triangle", 1}});
  GameObject* first = Out("Triangle", {1, 2, 0});
  GameObject* again = Out("Triangle", {-0.7f, 7, 0});
  EXPECT_EQ(first, again);
  EXPECT_TRUE(again->ActiveSelf());
  EXPECT_EQ(again->WorldPosition(), (platform::Vec3{-0.7f, 7, 0}));
  EXPECT_EQ(pooler->HandOutsInPlay(), 1);
}

// The queue still holds a falling shape from its hand-out; its turn comes while another shape of
// the pool waits off the field, and the waiting one goes out instead.
TEST_F(PoolScene, AShapeInPlayIsPassedOverWhileAnotherWaits) {
  Build({{"Enemy", 2}});
  GameObject* a = Out("Enemy");
  pooler->ReturnToPool(a);
  GameObject* b = Out("Enemy");
  ASSERT_EQ(Out("Enemy"), a);  // both falling now; the queue reads a, b, a
  pooler->ReturnToPool(b);
  EXPECT_EQ(Out("Enemy"), b);  // a's entry stands first, but a is still falling
  EXPECT_EQ(pooler->HandOutsInPlay(), 0);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(Out("Enemy"), a);  // every shape in play: the front one, placed anew
  EXPECT_EQ(pooler->HandOutsInPlay(), 1);
  EXPECT_EQ(pooler->ClonesOf("Enemy"), 2);
}

TEST_F(PoolScene, AMissingPoolWarnsAndHandsOutNothing) {
  Build({{"Enemy", 1}});
  EXPECT_EQ(Out("Star"), nullptr);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Pool with tag Star doesn't exist."});
}

TEST_F(PoolScene, AnEmptyPoolGrowsByOneCloneThatIsThenHandedOutEveryTime) {
  Build({{"Circle", 0}});
  GameObject* a = Out("Circle");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pooler->ClonesOf("Circle"), 1);
  EXPECT_EQ(Out("Circle"), a);
  EXPECT_EQ(Out("Circle"), a);
  EXPECT_EQ(pooler->ClonesOf("Circle"), 1);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(PoolScene, ExpandingATagWithoutDefinitionWarnsAndAddsNothing) {
  Build({{"Enemy", 1}});
  pooler->ExpandPool("enemy", 2);  // tags compare case-sensitively
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"No pool definition found for tag enemy. Cannot expand."});
  EXPECT_EQ(pooler->ClonesOf("Enemy"), 1);
  pooler->ExpandPool("Enemy", 2);
  EXPECT_EQ(pooler->ClonesOf("Enemy"), 3);
  EXPECT_EQ(pooler->poolDictionary.at("Enemy").Size(), 3u);
}

// A shape left shrunk and without contact (a pull-in cut short, or its turn coming again while
// it was being pulled in) would fall through the piece and the border: it comes out whole.
TEST_F(PoolScene, AHandOutRestoresScaleAndContact) {
  Build({{"Circle", 1}});
  GameObject* a = Out("Circle");
  a->SetLocalScale({0.1f, 0.1f, 0.1f});
  a->GetComponent<platform::ContactShape>()->enabled = false;
  pooler->ReturnToPool(a);
  GameObject* b = Out("Circle");
  ASSERT_EQ(a, b);
  EXPECT_EQ(b->LocalScale(), (platform::Vec3{1, 1, 1}));
  EXPECT_TRUE(b->GetComponent<platform::ContactShape>()->enabled);
}

}  // namespace
