// The frame: physics steps in scaled time, then frame hooks, then sequences, then destroys and a
// scene load; none of the physics at time scale 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/components.h"
#include "probe.h"

using platform::GameObject;
using platform::Scene;
using platform::Sequence;
using probe::Journal;
using probe::Recorder;
using testing::ElementsAre;

namespace {

Sequence EveryFrame(Journal* j, std::string label) {
  for (;;) {
    co_await platform::NextFrame{};
    j->push_back(label);
  }
}

TEST(Frame, StepsThenFrameHooksThenSequencesThenDestroys) {
  Journal j;
  GameObject* doomed = nullptr;
  auto engine = probe::MakeEngine([&](Scene& s) {
    GameObject& a = s.CreateObject("A");
    auto& ra = a.AddComponent<Recorder>(&j, "A");
    s.CreateObject("B").AddComponent<Recorder>(&j, "B");
    doomed = &s.CreateObject("Doomed");
    doomed->AddComponent<Recorder>(&j, "D").recordFrames = false;
    ra.onStart = [&](Recorder& self) {
      self.GetScene().StartSequence(EveryFrame(&j, "seq"), self.Object());
    };
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  j.clear();
  engine->ActiveScene()->Destroy(*doomed);
  // 0.05 s: two whole steps of 0.02 s, the rest carries over.
  engine->RunFrame({}, 0.05);
  EXPECT_THAT(j, ElementsAre("A.OnPhysicsStep", "B.OnPhysicsStep", "A.OnPhysicsStep",
                             "B.OnPhysicsStep", "A.OnFrame", "B.OnFrame", "seq", "D.OnDestroy"));
  j.clear();
  engine->RunFrame({}, 0.01);  // 0.01 carried + 0.01: one more step
  EXPECT_THAT(j,
              ElementsAre("A.OnPhysicsStep", "B.OnPhysicsStep", "A.OnFrame", "B.OnFrame", "seq"));
}

struct StepCase {
  float timeScale;
  double dt;  // of the first frame, and of the others unless laterDt says otherwise
  int frames;
  int steps;
  double laterDt = 0;
};

class FrameSteps : public testing::TestWithParam<StepCase> {};

TEST_P(FrameSteps, FixedStepsOfScaledTimeMoveBodiesByVelocityTimesStep) {
  const StepCase c = GetParam();
  int steps = 0;
  GameObject* mover = nullptr;
  auto engine = probe::MakeEngine([&](Scene& s) {
    mover = &s.CreateObject("Mover");
    mover->AddComponent<platform::Body>().velocity = {1.5f, -2};
    auto& r = mover->AddComponent<Recorder>(nullptr, "M");
    r.recordFrames = false;
    r.onStep = [&](Recorder&) { ++steps; };
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  engine->Time().timeScale = c.timeScale;
  probe::Frames(*engine, 1, c.dt);
  probe::Frames(*engine, c.frames - 1, c.laterDt > 0 ? c.laterDt : c.dt);
  EXPECT_EQ(steps, c.steps);
  const float moved = platform::Engine::kPhysicsStep * static_cast<float>(c.steps);
  EXPECT_NEAR(mover->WorldPosition().x, 1.5f * moved, 1e-4f);
  EXPECT_NEAR(mover->WorldPosition().y, -2 * moved, 1e-4f);
  EXPECT_EQ(engine->Time().frameCount, static_cast<uint64_t>(c.frames));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameSteps,
    testing::Values(StepCase{1, 1.0 / 60, 1, 0}, StepCase{1, 1.0 / 60, 2, 1},
                    StepCase{1, 1.0 / 60, 3, 2}, StepCase{1, 1.0 / 60, 60, 50},
                    StepCase{1, 0.02, 1, 1}, StepCase{1, 0.1, 1, 5},
                    // After a stall the engine catches up by a bounded number of steps.
                    StepCase{1, 1.0, 1, platform::Engine::kMaxPhysicsStepsPerFrame},
                    // ...and drops the rest of the stall: a 1/60 s frame after it makes no step.
                    StepCase{1, 1.0, 2, platform::Engine::kMaxPhysicsStepsPerFrame, 1.0 / 60},
                    StepCase{0.5f, 0.04, 1, 1}, StepCase{2, 0.02, 1, 2},
                    // Paused: no steps at all, however long.
                    StepCase{0, 1.0 / 60, 600, 0}, StepCase{0, 1.0, 10, 0}));

TEST(Frame, TimeIsScaledButTheUnscaledClockAndFrameCountRunOn) {
  auto engine = probe::MakeEngine([](Scene& s) { s.CreateObject("Empty"); });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  auto& t = engine->Time();
  engine->RunFrame({}, 0.1);
  EXPECT_FLOAT_EQ(t.deltaTime, 0.1f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);
  t.timeScale = 0;
  engine->RunFrame({}, 0.1);
  EXPECT_EQ(t.deltaTime, 0);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);
  EXPECT_NEAR(t.time, 0.1, 1e-6);
  EXPECT_NEAR(t.unscaledTime, 0.2, 1e-9);
  EXPECT_EQ(t.frameCount, 2u);
  engine->RunFrame({}, -5);  // a clock that went back counts as no time
  EXPECT_EQ(t.unscaledDeltaTime, 0);
  EXPECT_NEAR(t.unscaledTime, 0.2, 1e-9);
}

TEST(Frame, ASceneLoadWaitsForTheEndOfTheFrameAndReplacesTheSceneEntirely) {
  Journal j;
  int builds = 0;
  auto engine = std::make_unique<platform::Engine>(std::make_unique<platform::MemoryMedium>(),
                                                   /*echoLog=*/false);
  engine->RegisterScene("First", [&](Scene& s) {
    auto& r = s.CreateObject("Loader").AddComponent<Recorder>(&j, "L");
    r.onFrame = [](Recorder& self) { self.GetEngine().LoadScene("Second"); };
    s.CreateObject("After").AddComponent<Recorder>(&j, "F");
  });
  engine->RegisterScene("Second", [&](Scene& s) {
    ++builds;
    s.CreateObject("New").AddComponent<Recorder>(&j, "N");
  });
  ASSERT_TRUE(engine->LoadSceneNow("First"));
  j.clear();
  probe::Frames(*engine, 1);
  // The rest of the frame runs in the old scene; then it goes, and the new one is created.
  EXPECT_THAT(j, ElementsAre("L.OnFrame", "F.OnFrame", "L.OnDestroy", "F.OnDestroy", "N.OnCreate",
                             "N.OnSceneStart"));
  EXPECT_EQ(engine->ActiveSceneName(), "Second");
  EXPECT_EQ(engine->ActiveScene()->Find("Loader"), nullptr);
  EXPECT_EQ(builds, 1);

  EXPECT_FALSE(engine->LoadScene("Nowhere"));
  EXPECT_TRUE(engine->GetLog().Contains("No scene named \"Nowhere\""));
  probe::Frames(*engine, 1);
  EXPECT_EQ(engine->ActiveSceneName(), "Second");
}

TEST(Frame, AnObjectHiddenDuringAFrameRunsNoFurtherHooksThatFrame) {
  Journal j;
  auto engine = probe::MakeEngine([&](Scene& s) {
    GameObject& a = s.CreateObject("A");
    a.AddComponent<Recorder>(&j, "A1").onFrame = [](Recorder& self) {
      self.Object().SetActive(false);
    };
    a.AddComponent<Recorder>(&j, "A2");
    s.CreateObject("B").AddComponent<Recorder>(&j, "B");
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  j.clear();
  probe::Frames(*engine, 2);
  EXPECT_THAT(j, ElementsAre("A1.OnFrame", "B.OnFrame", "B.OnPhysicsStep", "B.OnFrame"));
}

}  // namespace
