// One engine frame of a busy scene: 60 moving objects with contact shapes and bodies, 20
// running sequences, 10 labels rewritten every frame. Reports the time per frame and the heap
// allocations per frame, counted by the replaced global operator new of alloc_counter.h.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "alloc_counter.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"

using bench::gAllocations;
using bench::gCounting;

namespace {

using platform::GameObject;
using platform::Scene;

// Bounces inside the field, so that contacts keep beginning and ending.
class Bouncer : public platform::ComponentOf<Bouncer> {
 public:
  static constexpr const char* kTypeName = "Bouncer";
  int contacts = 0;
  void OnPhysicsStep() override {
    auto* body = Object().GetComponent<platform::Body>();
    const platform::Vec3 p = Object().WorldPosition();
    // Only a body still heading outward is turned. At x = 3.1 with velocity 2 it becomes -2; on
    // the next step x may still be above 3, but the velocity is already negative and is left
    // alone. Testing the position alone would flip it at every step and hold it at the edge.
    if ((p.x < -3 && body->velocity.x < 0) || (p.x > 3 && body->velocity.x > 0)) {
      body->velocity.x = -body->velocity.x;
    }
    if ((p.y < -5 && body->velocity.y < 0) || (p.y > 5 && body->velocity.y > 0)) {
      body->velocity.y = -body->velocity.y;
    }
  }
  void OnContactBegin(GameObject&) override { ++contacts; }
};

// Never finishes: after each period it flips the object's contact shape on or off, so contacts
// change even where nothing moves apart. It keeps the raw pointer across its waits, so the object
// must outlive the sequence.
platform::Sequence Pulse(GameObject* o, float period) {
  for (;;) {
    co_await platform::WaitSeconds(period);
    auto* shape = o->GetComponent<platform::ContactShape>();
    shape->enabled = !shape->enabled;
    co_await platform::NextFrame{};
  }
}

// Writes through the pointer after its wait, so the counter must still exist then. At 60 frames a
// second 0.05 s is about three frames, so with one started per frame a few overlap.
platform::Sequence Brief(int* done) {
  co_await platform::WaitSeconds(0.05f);
  ++*done;
}

// Rewrites its labels every frame, as a timer and coin counters do.
class LabelWriter : public platform::ComponentOf<LabelWriter> {
 public:
  static constexpr const char* kTypeName = "LabelWriter";
  std::vector<platform::Label*> labels;
  void OnFrame() override {
    // A timer's text, "Time 12.34", as centiseconds; its width stays the same, as on screen.
    const auto cs = static_cast<long>(GetEngine().Time().time * 100);
    for (size_t i = 0; i < labels.size(); ++i) {
      // The factor i + 1 gives the labels different numbers, and the remainder keeps each within
      // five digits. With cs = 1234 the first label gets 1234, shown as "Time 012.34", and the
      // second 2468, shown as "Time 024.68".
      const long v = (cs * static_cast<long>(i + 1)) % 100000;
      char buf[16] = "Time 000.00";
      buf[5] = static_cast<char>('0' + v / 10000 % 10);
      buf[6] = static_cast<char>('0' + v / 1000 % 10);
      buf[7] = static_cast<char>('0' + v / 100 % 10);
      buf[9] = static_cast<char>('0' + v / 10 % 10);
      buf[10] = static_cast<char>('0' + v % 10);
      // The text is built on the stack and assigned in place, 11 characters without the
      // terminator, so the string can reuse the storage it has.
      labels[i]->text.assign(buf, 11);
    }
  }
};

// Starts one short sequence every frame while the scene runs.
class Starter : public platform::ComponentOf<Starter> {
 public:
  static constexpr const char* kTypeName = "Starter";
  // Off at first, so BM_BusyFrame measures the scene without new sequences.
  bool enabled = false;
  // Raised by Brief when it ends, not when it is started.
  int done = 0;
  void OnFrame() override {
    if (enabled) GetScene().StartSequence(Brief(&done), Object());
  }
};

void BuildBusyScene(Scene& s) {
  // The fixed seed gives both benchmarks the same starting positions and velocities.
  platform::Random r(7);
  GameObject& cam = s.CreateObject("MainCamera");
  cam.AddComponent<platform::Camera>();
  for (int i = 0; i < 60; ++i) {
    GameObject& o = s.CreateObject("Shape" + std::to_string(i));
    o.SetTag(i % 4 == 0 ? "Enemy" : "Triangle");
    o.SetLocalPosition({r.Range(-3.0f, 3.0f), r.Range(-5.0f, 5.0f), 0});
    o.AddComponent<platform::Body>().velocity = {r.Range(-2.0f, 2.0f), r.Range(-3.0f, 3.0f)};
    o.AddComponent<platform::ContactShape>(i % 2 ? platform::ContactShape::MakeCircle(0.3f)
                                                 : platform::ContactShape::MakeBox({0.3f, 0.3f}));
    o.AddComponent<Bouncer>();
    auto& sr = o.AddComponent<platform::SpriteRenderer>();
    sr.sprite = "none";
    sr.sortingOrder = i % 3;
  }
  GameObject& canvas = s.CreateObject("Canvas");
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<platform::UiRect>().size = {1080, 1920};
  auto& writer = canvas.AddComponent<LabelWriter>();
  for (int i = 0; i < 10; ++i) {
    GameObject& l = s.CreateObject("Label" + std::to_string(i), &canvas);
    l.AddComponent<platform::UiRect>().position = {0, 150.0f * static_cast<float>(i) - 700};
    // The writer keeps plain pointers, and is itself used by reference while more components are
    // added, so components must not move in memory.
    writer.labels.push_back(&l.AddComponent<platform::Label>());
  }
  s.CreateObject("Starter").AddComponent<Starter>();
}

struct BusyEngine {
  std::unique_ptr<platform::Engine> engine =
      std::make_unique<platform::Engine>(std::make_unique<platform::MemoryMedium>(), false);
  // Kept between frames, so that Render is handed the same list each time instead of a new one
  // that would have to grow while allocations are counted.
  platform::DrawList draw;
  BusyEngine() {
    engine->RegisterScene("Busy", BuildBusyScene);
    engine->LoadSceneNow("Busy");
    Scene& s = *engine->ActiveScene();
    for (int i = 0; i < 20; ++i) {
      // Every third shape, from Shape0 to Shape57, so each name exists among the 60 and the result
      // can be dereferenced.
      GameObject* o = s.Find("Shape" + std::to_string(i * 3));
      // Periods run from 0.05 s to 0.24 s, which spreads the toggles over different frames.
      s.StartSequence(Pulse(o, 0.05f + 0.01f * static_cast<float>(i)), *o);
    }
    // Warm up: pools, scratch vectors and pair lists reach their working size.
    for (int i = 0; i < 600; ++i) Frame();
  }
  void Frame() {
    // The step is fixed, whatever the real frame took, so a slow machine simulates the same motion
    // as a fast one.
    engine->RunFrame({}, 1.0 / 60.0);
    engine->Render(draw);
    engine->ClearAudio();
  }
};

// Call it after the measuring loop, once the iteration count is final. For example, 0.5 s over
// 1000 iterations gives 500 us per frame.
void Report(benchmark::State& state, double seconds, size_t allocations) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["us_per_frame"] = seconds * 1e6 / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_BusyFrame(benchmark::State& state) {
  BusyEngine busy;
  int contacts = 0;
  // Zeroed once after the warm-up; the count then adds up over all iterations, and Report divides
  // it.
  gAllocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    gCounting = true;
    const auto t0 = std::chrono::steady_clock::now();
    busy.Frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gCounting = false;
  }
  for (const auto& o : busy.engine->ActiveScene()->Objects()) {
    // The tallies are never reset, so the total includes contacts from the 600 warm-up frames.
    if (auto* b = o->GetComponent<Bouncer>()) contacts += b->contacts;
  }
  Report(state, seconds, gAllocations);
  state.counters["sequences"] =
      static_cast<double>(busy.engine->ActiveScene()->Sequences().Count());
  state.counters["contacts_total"] = contacts;
}
BENCHMARK(BM_BusyFrame);

// The same frame while a component starts a new sequence every frame.
void BM_BusyFrameStartingSequences(benchmark::State& state) {
  BusyEngine busy;
  auto* starter = busy.engine->ActiveScene()->FindComponent<Starter>();
  starter->enabled = true;
  // Two simulated seconds, far longer than one Brief lasts, so starts and ends balance before
  // counting begins.
  for (int i = 0; i < 120; ++i) busy.Frame();
  gAllocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    gCounting = true;
    const auto t0 = std::chrono::steady_clock::now();
    busy.Frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gCounting = false;
  }
  Report(state, seconds, gAllocations);
  state.counters["started"] = starter->done;
}
BENCHMARK(BM_BusyFrameStartingSequences);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
