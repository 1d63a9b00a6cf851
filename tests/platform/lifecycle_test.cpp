// Hook order on scene load, later activation and cloning; destroy; finding objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/components.h"
#include "probe.h"

using platform::GameObject;
using platform::Scene;
using platform::Vec3;
using probe::Journal;
using probe::Recorder;
using testing::ElementsAre;

namespace {

// Hidden is switched off while the scene is still being built, and UnderHidden is on itself but
// has an inactive parent, so neither H nor U may appear in the journal. Every OnCreate comes
// before the first OnSceneStart, so a start hook can count on the other active components having
// been created.
TEST(Lifecycle, SceneLoadConstructsSilentlyThenCreatesThenStartsInCreationOrder) {
  Journal j;
  bool silentWhileBuilding = false;
  auto engine = probe::MakeEngine([&](Scene& s) {
    GameObject& a = s.CreateObject("A");
    a.AddComponent<Recorder>(&j, "A1");
    a.AddComponent<Recorder>(&j, "A2");
    GameObject& hidden = s.CreateObject("Hidden");
    hidden.AddComponent<Recorder>(&j, "H");
    hidden.SetActive(false);
    GameObject& b = s.CreateObject("B", &a);
    b.AddComponent<Recorder>(&j, "B");
    GameObject& under = s.CreateObject("UnderHidden", &hidden);
    under.AddComponent<Recorder>(&j, "U");
    // Sampled as the builder's last step, because by the time LoadSceneNow returns the creation
    // hooks have already filled the journal.
    silentWhileBuilding = j.empty();
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  EXPECT_TRUE(silentWhileBuilding);
  EXPECT_THAT(j, ElementsAre("A1.OnCreate", "A2.OnCreate", "B.OnCreate", "A1.OnSceneStart",
                             "A2.OnSceneStart", "B.OnSceneStart"));
  j.clear();
  probe::Frames(*engine, 1);  // 1/60 s: no physics step yet
  EXPECT_THAT(j, ElementsAre("A1.OnFrame", "A2.OnFrame", "B.OnFrame"));
}

TEST(Lifecycle, LaterActivationCreatesAtOnceAndStartsBeforeTheFirstStepOrFrame) {
  Journal j;
  GameObject* early = nullptr;
  GameObject* late = nullptr;
  auto engine = probe::MakeEngine([&](Scene& s) {
    early = &s.CreateObject("Early");
    early->AddComponent<Recorder>(&j, "E");
    early->SetActive(false);
    // The child stays switched on itself and is held back by its parent alone, so the single
    // SetActive(true) on Early below must create both.
    GameObject& child = s.CreateObject("EarlyChild", early);
    child.AddComponent<Recorder>(&j, "EC");
    GameObject& driver = s.CreateObject("Driver");
    auto& d = driver.AddComponent<Recorder>(&j, "D");
    late = &s.CreateObject("Late");
    late->AddComponent<Recorder>(&j, "L");
    late->SetActive(false);
    // The driver switches the later object on during its first frame.
    d.onFrame = [&](Recorder&) {
      // The driver's hook runs in later frames too; the check limits the switch to the first of
      // them.
      if (!late->ActiveSelf()) late->SetActive(true);
    };
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  j.clear();
  probe::Frames(*engine, 1);
  // Created at activation, started before its own first frame in the same pass.
  EXPECT_THAT(j, ElementsAre("D.OnFrame", "L.OnCreate", "L.OnSceneStart", "L.OnFrame"));

  // Activated between frames, earlier in creation order: parent before child, then both start
  // before their first physics step.
  j.clear();
  early->SetActive(true);
  EXPECT_THAT(j, ElementsAre("E.OnCreate", "EC.OnCreate"));
  j.clear();
  // The two frames so far add up to 2/60 s, about 0.033 s, which gives one step and carries about
  // 0.013 s over.
  probe::Frames(*engine, 1);  // accumulates past 0.02 s: one step
  // Unlike on scene load, the starts are not a pass of their own: each late component starts
  // directly before its own first step, so E has already stepped when EC starts.
  EXPECT_THAT(j, ElementsAre("E.OnSceneStart", "E.OnPhysicsStep", "EC.OnSceneStart",
                             "EC.OnPhysicsStep", "D.OnPhysicsStep", "L.OnPhysicsStep", "E.OnFrame",
                             "EC.OnFrame", "D.OnFrame", "L.OnFrame"));

  // Switching off and on again creates nothing anew.
  j.clear();
  // No frame runs between the two switches and the check, so any entry in the journal could only
  // be a repeated creation or start.
  early->SetActive(false);
  early->SetActive(true);
  EXPECT_TRUE(j.empty());
}

// Holds plain data and no hooks, to show that a clone gets a component's field values in a
// component of its own.
struct Counter : platform::ComponentOf<Counter> {
  static constexpr const char* kTypeName = "Counter";
  int value = 0;
};

// The template stays inactive throughout, so its own recorders write nothing. A clone copies their
// labels, which is why the entries "T." and "P." below come from the clones.
TEST(Lifecycle, CloneCopiesStateAndChildrenAndRunsTheHooksOfAnActivation) {
  Journal j;
  GameObject* templ = nullptr;
  GameObject* holder = nullptr;
  auto engine = probe::MakeEngine([&](Scene& s) {
    holder = &s.CreateObject("Holder");
    // The holder's scale tells local from world values. The template's world scale is 2 * 0.5 = 1,
    // but a clone has no parent and keeps the local 0.5, so Part, at local y 1, lands at 2 + 0.5 *
    // 1 = 2.5 and not at 3.
    holder->SetLocalScale({2, 2, 1});
    templ = &s.CreateObject("ShapeTemplate", holder);
    templ->SetTag("Enemy");
    templ->SetRotation(30);
    templ->SetLocalScale({0.5f, 0.5f, 1});
    templ->AddComponent<Recorder>(&j, "T");
    templ->AddComponent<Counter>().value = 7;
    GameObject& part = s.CreateObject("Part", templ);
    part.SetLocalPosition({0, 1, 0});
    part.AddComponent<Recorder>(&j, "P");
    templ->SetActive(false);
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  probe::Frames(*engine, 1);
  j.clear();

  GameObject& copy = engine->ActiveScene()->Clone(*templ, {1, 2, 0});
  EXPECT_THAT(j, ElementsAre("T.OnCreate", "P.OnCreate"));
  EXPECT_EQ(copy.Parent(), nullptr);
  EXPECT_TRUE(copy.ActiveInHierarchy());
  EXPECT_EQ(copy.Tag(), "Enemy");
  // The template's rotation of 30 is not carried over; with it, Part would not sit straight above
  // the clone.
  EXPECT_EQ(copy.Rotation(), 0);
  EXPECT_EQ(copy.WorldPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(copy.LocalScale(), Vec3(0.5f, 0.5f, 1));
  ASSERT_EQ(copy.Children().size(), 1u);
  EXPECT_EQ(copy.Children()[0]->Name(), "Part");
  EXPECT_EQ(copy.Children()[0]->WorldPosition(), Vec3(1, 2.5f, 0));
  EXPECT_EQ(copy.GetComponent<Counter>()->value, 7);
  EXPECT_NE(copy.GetComponent<Counter>(), templ->GetComponent<Counter>());
  EXPECT_FALSE(templ->GetComponent<Recorder>()->IsCreated());

  j.clear();
  probe::Frames(*engine, 1);
  EXPECT_THAT(probe::Only(j, "T."), ElementsAre("T.OnSceneStart", "T.OnPhysicsStep", "T.OnFrame"));

  // A clone made inactive gets its hooks only when switched on.
  copy.GetComponent<Recorder>()->label = "C";
  // With the first clone's recorders renamed, "T." and "P." entries can come from the second clone
  // alone.
  copy.Children()[0]->GetComponent<Recorder>()->label = "CP";
  j.clear();
  GameObject& dormant = engine->ActiveScene()->Clone(*templ, {0, 0, 0}, false);
  probe::Frames(*engine, 2);
  EXPECT_TRUE(probe::Only(j, "T.").empty());
  EXPECT_TRUE(probe::Only(j, "P.").empty());
  j.clear();
  dormant.SetActive(true);
  EXPECT_THAT(j, ElementsAre("T.OnCreate", "P.OnCreate"));
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrameThenRunsOnDestroyAndClearsReferences) {
  Journal j;
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  auto engine = probe::MakeEngine([&](Scene& s) {
    GameObject& killer = s.CreateObject("Killer");
    auto& k = killer.AddComponent<Recorder>(&j, "K");
    parent = &s.CreateObject("Parent");
    parent->AddComponent<Recorder>(&j, "Pa");
    child = &s.CreateObject("Child", parent);
    child->AddComponent<Recorder>(&j, "Ch");
    k.onFrame = [&](Recorder& self) {
      // The count has already gone up when the hooks run, so it reads 2 during the second frame.
      // Testing for one exact value makes the requests once. Killer is created first, so they are
      // made before the frame hooks of Parent and Child, which still run.
      if (self.GetEngine().Time().frameCount == 2) {
        // The parent first, then its child again: one destruction each.
        self.GetScene().Destroy(*parent);
        self.GetScene().Destroy(*child);
      }
    };
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  platform::Weak<GameObject> weakChild(child);
  platform::Weak<Recorder> weakRecorder(parent->GetComponent<Recorder>());
  probe::Frames(*engine, 1);
  j.clear();
  probe::Frames(*engine, 1);
  // The doomed still run this frame; destruction follows the frame hooks, parents first.
  EXPECT_THAT(probe::Only(j, "Pa."), ElementsAre("Pa.OnPhysicsStep", "Pa.OnFrame", "Pa.OnDestroy"));
  // Child is doomed twice, through its parent and by its own call, and must still get a single
  // OnDestroy.
  EXPECT_THAT(probe::Only(j, "Ch."), ElementsAre("Ch.OnPhysicsStep", "Ch.OnFrame", "Ch.OnDestroy"));
  EXPECT_EQ(j.back(), "Ch.OnDestroy");
  EXPECT_FALSE(weakChild);
  EXPECT_EQ(weakRecorder.Get(), nullptr);
  EXPECT_EQ(engine->ActiveScene()->Find("Parent"), nullptr);
  EXPECT_EQ(engine->ActiveScene()->Find("Child"), nullptr);
  EXPECT_EQ(engine->ActiveScene()->Objects().size(), 1u);

  // Unloading the scene runs OnDestroy for the rest and clears every reference to them.
  GameObject* killer = engine->ActiveScene()->Find("Killer");
  // Taken before the reload, since the raw pointer dangles afterwards and only the weak one can be
  // asked whether its object is gone.
  platform::Weak<GameObject> weakKiller(killer);
  j.clear();
  // The builder runs again here and points parent and child at new objects. The journal therefore
  // also holds the new scene's creations, and the check looks at its first entry only.
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  EXPECT_EQ(j.front(), "K.OnDestroy");
  EXPECT_FALSE(weakKiller);
}

TEST(Lifecycle, FindWithTagSeesActiveObjectsInCreationOrder) {
  auto engine = probe::MakeEngine([](Scene& s) {
    GameObject& off = s.CreateObject("OffParent");
    off.SetActive(false);
    s.CreateObject("E1").SetTag("Enemy");
    // Hidden is on itself but sits under an inactive parent, while E3 is switched off itself; the
    // search must leave out both.
    s.CreateObject("Hidden", &off).SetTag("Enemy");
    s.CreateObject("Other").SetTag("Square");
    GameObject& e2 = s.CreateObject("E2");
    e2.SetTag("Enemy");
    GameObject& e3 = s.CreateObject("E3");
    e3.SetTag("Enemy");
    e3.SetActive(false);
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  Scene& s = *engine->ActiveScene();
  auto names = [&] {
    std::vector<std::string> out;
    for (GameObject* o : s.FindWithTag("Enemy")) out.push_back(o->Name());
    return out;
  };
  EXPECT_THAT(names(), ElementsAre("E1", "E2"));
  s.Find("E3")->SetActive(true);
  // The clone brings the tag along and, as the newest object, comes last. It is renamed so that
  // the list can tell it from E1.
  s.Clone(*s.Find("E1"), {0, 0, 0}).SetName("E4");
  EXPECT_THAT(names(), ElementsAre("E1", "E2", "E3", "E4"));
  EXPECT_EQ(s.FindFirstWithTag("Enemy")->Name(), "E1");
  EXPECT_TRUE(s.FindWithTag("Nothing").empty());
}

TEST(Lifecycle, FindTakesAUniqueNameOrAPathFromAnyAncestor) {
  auto engine = probe::MakeEngine([](Scene& s) {
    GameObject& over = s.CreateObject("GameOverPanel");
    GameObject& win = s.CreateObject("WinningPanel");
    GameObject& row = s.CreateObject("Row", &win);
    s.CreateObject("GoToMenuButton", &over);
    s.CreateObject("GoToMenuButton", &row);
    s.CreateObject("Unique", &row).SetActive(false);
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  Scene& s = *engine->ActiveScene();
  EXPECT_EQ(s.Find("GoToMenuButton"), nullptr);  // ambiguous
  EXPECT_EQ(s.FindAll("GoToMenuButton").size(), 2u);
  // Asserted rather than expected, because the next line dereferences the result.
  ASSERT_NE(s.Find("GameOverPanel/GoToMenuButton"), nullptr);
  EXPECT_EQ(s.Find("GameOverPanel/GoToMenuButton")->Parent()->Name(), "GameOverPanel");
  // A further name may sit at any depth below the previous one.
  ASSERT_NE(s.Find("WinningPanel/GoToMenuButton"), nullptr);
  EXPECT_EQ(s.Find("WinningPanel/GoToMenuButton")->Parent()->Name(), "Row");
  EXPECT_NE(s.Find("Unique"), nullptr);  // inactive objects count
  // Both names exist, but Row is not an ancestor of GameOverPanel, so the path matches nothing.
  EXPECT_EQ(s.Find("Row/GameOverPanel"), nullptr);
  EXPECT_EQ(s.Find("Missing"), nullptr);
  EXPECT_EQ(s.Find(""), nullptr);
}

}  // namespace
