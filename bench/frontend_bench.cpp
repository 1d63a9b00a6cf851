// The desktop front end's costs: making the art at start, an engine from nothing to its first
// drawn frame, drawing a busy level frame and the menu's with the software painter (1080 x 1920,
// 540 x 960), the market's first frame with and without its texts made ahead, the music made
// ready for the sound device, and the pacer's sleep.
//   build/release/frontend_bench
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

#include "app/setup.h"
#include "art/art.h"
#include "art/names.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/sdl/sdl_pacer.h"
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

// The menu with its scenery (turning rays, drifting shapes, faders) as the window draws it without
// a GPU, to set beside the busy level frame above.
void BM_DrawMenuFrame(benchmark::State& state) {
  auto engine = app::MakeEngine(Options());
  const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
  engine->SetScreenSize(w, h);
  engine->LoadSceneNow("Menu");
  for (int i = 0; i < 120; ++i) {
    engine->RunFrame({}, 1.0 / 60);
    engine->ClearAudio();
  }
  platform::DrawList list;
  engine->Render(list);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  platform::sdl::SoftwarePainter painter;
  for (auto _ : state) {
    painter.Draw(list, {pixels.data(), w, h, w}, {0, 0, w, h});
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_DrawMenuFrame)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// The market's first whole frame (1080 x 1920) painted by a painter that has drawn the menu, with
// (argument 1) or without (0) the scene's texts made ahead as the window makes them.
void BM_MarketFirstFrame(benchmark::State& state) {
  const bool prepared = state.range(0) != 0;
  constexpr int w = 1080, h = 1920;
  auto engine = app::MakeEngine(Options());
  engine->SetScreenSize(w, h);
  engine->LoadSceneNow("Menu");
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  platform::DrawList menu, market;
  auto frame = [&](platform::DrawList& list) {
    engine->RunFrame({}, 1.0 / 60);
    engine->ClearAudio();
    engine->Render(list);
  };
  frame(menu);
  std::vector<platform::sdl::TextImage> texts;
  platform::sdl::SceneTextImages(*engine, texts);
  platform::headless::Driver driver(*engine);
  driver.Execute(std::string_view(R"({"cmd":"press","object":"MenuToMarketButton"})"));
  // Through the fade until the market is fully shown.
  for (int i = 0; i < 70; ++i) frame(market);
  double made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto painter = std::make_unique<platform::sdl::SoftwarePainter>();
    painter->Draw(menu, {pixels.data(), w, h, w}, {0, 0, w, h});
    if (prepared) {
      for (const auto& t : texts) painter->Text().Get(t.text, t.pixelSize, t.bold);
    }
    const size_t before = painter->Text().Made();
    state.ResumeTiming();
    painter->Draw(market, {pixels.data(), w, h, w}, {0, 0, w, h});
    benchmark::DoNotOptimize(pixels.data());
    made = static_cast<double>(painter->Text().Made() - before);
    state.PauseTiming();
    painter.reset();
    state.ResumeTiming();
  }
  state.counters["texts_made"] = made;
}
BENCHMARK(BM_MarketFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 40 s music loop (made at 22.05 kHz, mono) in the device's usual format (44.1 kHz, 16-bit
// stereo), a piece at a time, as the sound device's opener does it: `buffer_MB` is all the
// conversion holds (the result), where a whole-clip conversion needs a buffer of 16 times the
// loop's own size (28 MB), zero-filled.
void BM_ConvertMusic(benchmark::State& state) {
  platform::AudioLibrary clips;
  art::AddClips(clips);
  const platform::AudioClip* music = clips.Find(art::clip::kMusic);
  if (!music) {
    state.SkipWithError("no music clip");
    return;
  }
  std::vector<uint8_t> out;
  std::string error;
  for (auto _ : state) {
    out = {};
    if (!platform::sdl::ConvertClip(*music, AUDIO_S16SYS, 2, 44100, out, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["clip_s"] = static_cast<double>(music->samples.size()) /
                             (music->sampleRate * std::max(1, music->channels));
  state.counters["buffer_MB"] = static_cast<double>(out.capacity()) / 1e6;
}
BENCHMARK(BM_ConvertMusic)->Unit(benchmark::kMillisecond);

// How late the pacer's sleep wakes after the time it was given (a 4 ms sleep, as before a
// present): the mean lateness, in microseconds. Nothing spins, so this is all the precision the
// presents get.
void BM_PacerSleepLateness(benchmark::State& state) {
  platform::sdl::PreciseSleeps();
  double late = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const double t = platform::sdl::SteadySeconds() + 0.004;
    platform::sdl::SleepUntil(t);
    late += platform::sdl::SteadySeconds() - t;
    ++n;
  }
  state.counters["late_us"] = n ? late / static_cast<double>(n) * 1e6 : 0;
}
BENCHMARK(BM_PacerSleepLateness)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
