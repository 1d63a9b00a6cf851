// How the cost of a frame grows with the work: level 15's field with its pools multiplied 1x,
// 10x, 20x, 50x and 100x, every pooled shape put back on the field each frame. The simulated
// frame, the draw list and the software painter (540 x 960) are measured separately; at the end a
// table gives each one's time against the shapes in play and its growth exponent (the slope of
// log time over log shapes, least squares).
//   build/release/scaling_bench [--benchmark_filter=Simulate] [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/setup.h"
#include "level/game_manager.h"
#include "platform/components.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_draw.h"
#include "player/player_controller.h"
#include "playfield/falling_shape.h"
#include "playfield/layout.h"
#include "playfield/object_pooler.h"
#include "progress/keys.h"

namespace {

namespace keys = progress::keys;
namespace L = playfield::layout;
using platform::GameObject;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 540, kHeight = 960;

// Level 15 after its countdown, its pools `times` as large, the piece unable to lose.
struct Field {
  std::unique_ptr<platform::Engine> engine;
  level::GameManager* gm = nullptr;
  player::PlayerController* pc = nullptr;
  std::vector<GameObject*> shapes;

  explicit Field(int times) {
    app::SetupOptions o;
    o.echoLog = false;
    o.ads = "none";
    o.seeded = true;
    o.seed = 1;
    engine = app::MakeEngine(o);
    engine->SetScreenSize(kWidth, kHeight);
    auto& store = engine->Store();
    for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
      store.SetInt(k, 1);
    }
    store.SetInt(keys::kSelectedLevel, 15);
    engine->LoadSceneNow("Levels");
    GameObject* piece = engine->ActiveScene()->Find("Player");
    piece->GetComponent<platform::ContactShape>()->enabled = false;
    pc = piece->GetComponent<player::PlayerController>();
    gm = level::GameManager::Instance.Get();
    auto* pooler = playfield::ObjectPooler::Instance.Get();
    for (const auto& pool : pooler->pools) pooler->ExpandPool(pool.tag, pool.size * (times - 1));
    for (int i = 0; i < 5 * 60; ++i) Frame();  // the countdown, and the field fills
    for (const auto& obj : engine->ActiveScene()->Objects()) {
      if (obj->GetComponent<playfield::FallingShape>() &&
          obj->Name().find("Template") == std::string::npos) {
        shapes.push_back(obj.get());
      }
    }
  }
  void Frame() {
    gm->currentTime = 60;  // the level never ends
    engine->RunFrame(platform::FrameInput{}, kFrame);
    engine->ClearAudio();
  }
  // Puts every pooled shape that left the field back on it, spread over the lanes and the height.
  void Fill() {
    auto& random = engine->GetRandom();
    for (GameObject* o : shapes) {
      if (o->ActiveSelf()) continue;
      o->SetActive(true);
      o->SetLocalScale({1, 1, 1});
      o->SetWorldPosition({L::kLaneX[random.Range(0, L::kLanes)], random.Range(-3.0f, 7.0f), 0});
    }
  }
  int InPlay() const {
    int n = 0;
    for (GameObject* o : shapes) n += o->ActiveInHierarchy() ? 1 : 0;
    return n;
  }
};

void BM_Simulate(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    field.Fill();
    state.ResumeTiming();
    field.Frame();
  }
  state.counters["shapes"] = field.InPlay();
}

void BM_DrawList(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  field.Fill();
  field.Frame();
  platform::DrawList list;
  for (auto _ : state) {
    field.engine->Render(list);
    benchmark::DoNotOptimize(list.Commands().data());
  }
  state.counters["shapes"] = field.InPlay();
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}

void BM_Paint(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  field.Fill();
  field.Frame();
  platform::DrawList list;
  field.engine->Render(list);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  platform::sdl::SoftwarePainter painter;
  for (auto _ : state) {
    painter.Draw(list, {pixels.data(), kWidth, kHeight, kWidth}, {0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["shapes"] = field.InPlay();
}

void Times(benchmark::internal::Benchmark* b) {
  for (int times : {1, 10, 20, 50, 100}) b->Arg(times);
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Simulate)->Apply(Times);
BENCHMARK(BM_DrawList)->Apply(Times);
BENCHMARK(BM_Paint)->Apply(Times);

// Collects every run for the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  struct Point {
    int times;
    double shapes, micros;
  };
  TableReporter() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, std::vector<Point>> rows;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // One figure per measure: the run itself, or the median of its repetitions.
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate ? r.aggregate_name != "median" : r.repetitions > 1) {
        continue;
      }
      const std::string name = r.run_name.function_name;
      const int times = std::stoi(r.run_name.args);
      auto shapes = r.counters.find("shapes");
      rows[name].push_back({times, shapes == r.counters.end() ? times : shapes->second.value,
                            r.GetAdjustedRealTime()});  // in the run's unit, microseconds
    }
  }

  void PrintTable() const {
    std::printf("\n%-12s %6s %8s %12s\n", "measure", "pools", "shapes", "us/frame");
    for (const auto& [name, points] : rows) {
      double sx = 0, sy = 0, sxx = 0, sxy = 0;
      for (const Point& p : points) {
        std::printf("%-12s %5dx %8.0f %12.2f\n", name.c_str(), p.times, p.shapes, p.micros);
        const double x = std::log(p.shapes), y = std::log(p.micros);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
      }
      const double n = static_cast<double>(points.size());
      if (points.size() > 1 && n * sxx - sx * sx > 0) {
        std::printf("%-12s growth exponent %.2f (time ~ shapes^k)\n", name.c_str(),
                    (n * sxy - sx * sy) / (n * sxx - sx * sx));
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
