// One frame of level 15 in full play: every pooled shape on the field, the spawner releasing at
// level 15's rate, with and without the circle's imitation. Reports the time per frame and the
// heap allocations per frame (average and worst), counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/setup.h"
#include "effects/event_effects.h"
#include "level/game_manager.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "player/player_controller.h"
#include "playfield/falling_shape.h"
#include "playfield/layout.h"
#include "playfield/object_pooler.h"
#include "progress/keys.h"

using bench::gAllocations;
using bench::gCounting;

namespace {

namespace keys = progress::keys;
namespace L = playfield::layout;
using platform::GameObject;

constexpr double kFrame = 1.0 / 60.0;
const char* const kTags[] = {"Enemy", "Triangle", "Square", "Circle"};

// Level 15 after its countdown, with the piece unable to lose.
struct Level15 {
  std::unique_ptr<platform::Engine> engine;
  level::GameManager* gm = nullptr;
  playfield::ObjectPooler* pooler = nullptr;
  player::PlayerController* pc = nullptr;

  Level15() {
    app::SetupOptions o;
    o.echoLog = false;
    o.ads = "none";
    o.seeded = true;
    o.seed = 1;
    engine = app::MakeEngine(o);
    auto& store = engine->Store();
    for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
      store.SetInt(k, 1);
    }
    store.SetInt(keys::kSelectedLevel, 15);
    store.SetInt(keys::kCircleImitationPowerUpgradeLevel, 5);
    engine->LoadSceneNow("Levels");
    GameObject* piece = engine->ActiveScene()->Find("Player");
    piece->GetComponent<platform::ContactShape>()->enabled = false;
    pc = piece->GetComponent<player::PlayerController>();
    gm = level::GameManager::Instance.Get();
    pooler = playfield::ObjectPooler::Instance.Get();
    for (int i = 0; i < 5 * 60; ++i) Frame();  // the countdown, and the field fills
  }
  void Frame() { engine->RunFrame(platform::FrameInput{}, kFrame); }
  // Puts every pooled shape that left the field back on it, spread over the lanes and the height.
  void FillField(bool circlesOnly) {
    if (shapes.empty()) {
      for (const auto& o : engine->ActiveScene()->Objects()) {
        if (o->GetComponent<playfield::FallingShape>() &&
            o->Name().find("Template") == std::string::npos) {
          shapes.push_back(o.get());
        }
      }
    }
    auto& random = engine->GetRandom();
    for (GameObject* o : shapes) {
      if (o->ActiveSelf() || (circlesOnly && o->Tag() != "Circle")) continue;
      o->SetActive(true);
      o->SetLocalScale({1, 1, 1});
      o->SetWorldPosition({L::kLaneX[random.Range(0, L::kLanes)], random.Range(-3.0f, 7.0f), 0});
    }
  }
  std::vector<GameObject*> shapes;
};

// Every tenth frame also answers an event: a coin's "+1" and sparks with a hit's rings and glow,
// six a second, three times what level 15 releases, so that pooled effects are always in flight
// in the measured frames.
void Answer() {
  effects::EventEffects* fx = effects::EventEffects::Instance.Get();
  if (!fx) return;
  fx->RisingText({0, -500}, "+1", {1, 0.8f, 0.3f, 1}, 76);
  fx->Sparks({0, -600}, {1, 0.8f, 0.3f, 1}, 8, 520);
  fx->Ring({0, -600}, {1, 1, 1, 1}, 120, 620, 0.45f);
  fx->Glow({0, -600}, {1, 1, 1, 1}, 300, 0.3f);
}

void RunFrames(benchmark::State& state, bool imitation) {
  Level15 level;
  size_t total = 0, worst = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.pc->isCirclePowerOn = imitation;
    level.pc->circlePowerTimer = 15;
    level.gm->currentTime = 60;  // the level never ends
    level.FillField(imitation);
    state.ResumeTiming();
    gAllocations = 0;
    gCounting = true;
    if (++frames % 10 == 0) Answer();
    level.Frame();
    gCounting = false;
    total += gAllocations;
    worst = std::max(worst, gAllocations.load());
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
  state.counters["worst_frame_allocs"] = static_cast<double>(worst);
  int active = 0;
  for (const char* tag : kTags) {
    active += static_cast<int>(level.engine->ActiveScene()->FindWithTag(tag).size());
  }
  state.counters["shapes_in_play"] = active;
}

// Every pool busy: enemies, triangles, squares and circles falling in all four lanes.
void BM_Level15FullField(benchmark::State& state) {
  RunFrames(state, false);
}
BENCHMARK(BM_Level15FullField)->Unit(benchmark::kMicrosecond);

// The imitation running: every spawn tick turns the field into circles.
void BM_Level15Imitation(benchmark::State& state) {
  RunFrames(state, true);
}
BENCHMARK(BM_Level15Imitation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
