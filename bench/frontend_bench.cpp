// The desktop front end's costs: making the art at start, an engine from nothing to its first
// drawn frame, and drawing a busy level frame with the software painter (1080 x 1920, 540 x 960).
//   build/release/frontend_bench
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/setup.h"
#include "art/art.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_draw.h"
#include "progress/keys.h"

namespace {

app::SetupOptions Options() {
  app::SetupOptions o;
  o.echoLog = false;
  o.ads = "none";
  o.seeded = true;
  o.seed = 7;
  o.systemLanguage = "en";
  return o;
}

void BM_SynthesizeClips(benchmark::State& state) {
  for (auto _ : state) {
    platform::AudioLibrary clips;
    art::AddClips(clips);
    benchmark::DoNotOptimize(clips.All().size());
  }
}
BENCHMARK(BM_SynthesizeClips)->Unit(benchmark::kMillisecond);

void BM_RegisterSprites(benchmark::State& state) {
  for (auto _ : state) {
    platform::SpriteLibrary sprites;
    art::AddSprites(sprites);
    benchmark::DoNotOptimize(sprites.Has("app_icon"));
  }
}
BENCHMARK(BM_RegisterSprites)->Unit(benchmark::kMicrosecond);

// Engine, art, scenes and services made, the menu loaded, one frame run and drawn to pixels:
// what stands between the start of the process and its first presented frame, but the window.
void BM_StartToFirstFrame(benchmark::State& state) {
  std::vector<uint32_t> pixels(540 * 960);
  for (auto _ : state) {
    auto engine = app::MakeEngine(Options());
    engine->SetScreenSize(540, 960);
    engine->LoadSceneNow("Menu");
    engine->RunFrame({}, 1.0 / 60);
    platform::DrawList list;
    engine->Render(list);
    platform::sdl::SoftwarePainter painter;
    painter.Draw(list, {pixels.data(), 540, 960, 540}, {0, 0, 540, 960});
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// Level 15 with the field full of shapes, drawn again and again, as the window draws it without
// a GPU (text comes from the painter's cache after the first frame, as in play).
void BM_DrawBusyLevelFrame(benchmark::State& state) {
  auto engine = app::MakeEngine(Options());
  namespace keys = progress::keys;
  engine->Store().SetInt(keys::kSelectedLevel, 15);
  engine->Store().SetInt(keys::kMaxLevelReached, 15);
  for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
    engine->Store().SetInt(k, 1);
  }
  const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
  engine->SetScreenSize(w, h);
  engine->LoadSceneNow("Levels");
  // Through the countdown and a few seconds of falling shapes; the piece dodges nothing, so
  // stop before the first shape reaches it.
  for (int i = 0; i < 60 * 5 + 40; ++i) {
    engine->RunFrame({}, 1.0 / 60);
    engine->ClearAudio();
  }
  platform::DrawList list;
  engine->Render(list);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  platform::sdl::SoftwarePainter painter;
  // As in the window: the frame's own ground covers the screen, nothing is cleared first.
  for (auto _ : state) {
    painter.Draw(list, {pixels.data(), w, h, w}, {0, 0, w, h});
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
// Argument: screen width (height 16:9 of it).
BENCHMARK(BM_DrawBusyLevelFrame)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
