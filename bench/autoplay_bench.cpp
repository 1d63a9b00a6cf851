// The bot at work: fifteen levels of headless autoplay (how many times faster than real time,
// heap allocations per frame), and one look-and-choose of each bot on a busy level 15 field.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "alloc_counter.h"
#include "app/autoplay.h"
#include "app/setup.h"
#include "progress/keys.h"
#include "scenes/levels_scene.h"

using bench::gAllocations;
using bench::gCounting;

namespace {

std::unique_ptr<platform::Engine> QuietEngine() {
  app::SetupOptions o;
  o.echoLog = false;
  o.ads = "none";
  o.seeded = true;
  o.seed = 1;
  return app::MakeEngine(o);
}

void BM_Autoplay15Levels(benchmark::State& state) {
  const auto skill = static_cast<app::BotSkill>(state.range(0));
  double simulated = 0, wall = 0;
  uint64_t frames = 0;
  size_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = QuietEngine();
    std::ostringstream out;
    app::AutoplayOptions o;
    o.level = 1;
    o.levels = 15;
    o.bot = skill;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    gAllocations = 0;
    gCounting = true;
    app::RunAutoplay(*engine, o, out);
    gCounting = false;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocations += gAllocations;
    frames += engine->Time().frameCount;
    simulated += static_cast<double>(engine->Time().frameCount) / 60.0;
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["times_real_time"] = simulated / wall;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Autoplay15Levels)
    ->Arg(static_cast<int>(app::BotSkill::Perfect))
    ->Arg(static_cast<int>(app::BotSkill::Person))
    ->Unit(benchmark::kMillisecond);

// What the bot does every frame of play, on level 15 twenty seconds in.
void BM_BotLooksAndChooses(benchmark::State& state) {
  auto engine = QuietEngine();
  namespace keys = progress::keys;
  for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
    engine->Store().SetInt(k, 1);
  }
  engine->Store().SetInt(keys::kSelectedLevel, 15);
  engine->LoadSceneNow(scenes::kLevelsScene);
  // The perfect bot plays the first twenty seconds, so that the field is full and the piece alive.
  app::Eyes eyes(*engine);
  app::View v;
  for (int i = 0; i < 60 * 23; ++i) {
    platform::FrameInput in;
    if (eyes.See(v, false)) {
      const platform::Key k = app::Choose(v, 1.0f / 60.0f);
      if (k != platform::Key::Count) in.PressKey(k);
    }
    engine->RunFrame(in, 1.0 / 60.0);
    engine->ClearAudio();
  }
  const bool onScreenOnly = state.range(0) != 0;
  size_t allocations = 0;
  int shapes = 0;
  for (auto _ : state) {
    gAllocations = 0;
    gCounting = true;
    const bool seen = eyes.See(v, onScreenOnly);
    benchmark::DoNotOptimize(app::Choose(v, 1.0f / 60.0f));
    gCounting = false;
    allocations += gAllocations;
    shapes += seen ? v.count : 0;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(allocations) / n;
  state.counters["shapes_seen"] = shapes / n;
}
BENCHMARK(BM_BotLooksAndChooses)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
