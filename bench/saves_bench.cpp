// A coin and its save, on the real file medium: what the frame pays for a coin (the call that
// stores and saves the balance), and the heap allocations of a whole level-15 run with 19 coins,
// counted on every thread by the replaced global operator new of alloc_counter.h.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/setup.h"
#include "level/game_manager.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "progress/keys.h"

using bench::gAllocations;
using bench::gCounting;

namespace {

namespace keys = progress::keys;
constexpr double kFrame = 1.0 / 60.0;

// Level 15 after its countdown, its progress in a file of a fresh folder, the piece unable to lose.
struct Level15OnDisk {
  std::string dir;
  std::unique_ptr<platform::Engine> engine;
  level::GameManager* gm = nullptr;

  Level15OnDisk() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "trovique-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    app::SetupOptions o;
    o.dataDir = dir;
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
    store.SetInt(keys::kMaxLevelReached, 15);
    store.Save();
    engine->LoadSceneNow("Levels");
    engine->ActiveScene()->Find("Player")->GetComponent<platform::ContactShape>()->enabled = false;
    gm = level::GameManager::Instance.Get();
    for (int i = 0; i < 5 * 60; ++i) Frame();  // the countdown
  }
  ~Level15OnDisk() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Frame() { engine->RunFrame(platform::FrameInput{}, kFrame); }
};

// One coin as play pays it: the balance stored and saved. Median and worst call in microseconds.
void BM_CoinWithSave(benchmark::State& state) {
  Level15OnDisk level;
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    level.gm->IncrementCoins(1);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    state.PauseTiming();
    level.Frame();  // a frame between coins, as in play
    state.ResumeTiming();
  }
  level.engine->Store().Flush();
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["worst_us"] = us.back();
}
BENCHMARK(BM_CoinWithSave)->Unit(benchmark::kMicrosecond)->Iterations(300);

// From "GO!" to the level's completion, 19 coins spread over the run, each saved at once.
void BM_Level15RunWith19Coins(benchmark::State& state) {
  size_t allocations = 0, frames = 0, fromSaves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Level15OnDisk level;
    level.engine->Store().Flush();
    state.ResumeTiming();
    const float length = level.gm->currentTime;
    const size_t total = static_cast<size_t>(length / kFrame) + 1;
    size_t coinsGiven = 0;
    gAllocations = 0;
    gCounting = true;
    for (size_t f = 0; f < total && !level.gm->isWinning; ++f) {
      if (coinsGiven < 19 && f >= (coinsGiven + 1) * total / 21) {
        const size_t before = gAllocations.load();
        level.gm->IncrementCoins(1);
        level.engine->Store().Flush();  // the writer's share is counted with the coin's
        fromSaves += gAllocations.load() - before;
        ++coinsGiven;
      }
      level.Frame();
      ++frames;
    }
    gCounting = false;
    allocations += gAllocations.load();
  }
  state.counters["allocs_per_run"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["allocs_from_coins"] =
      benchmark::Counter(static_cast<double>(fromSaves), benchmark::Counter::kAvgIterations);
  state.counters["frames_per_run"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Level15RunWith19Coins)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
