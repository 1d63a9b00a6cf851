#pragma once
// Timed sequences: C++20 coroutines that the engine resumes on later frames.
//
// Rules (tested in tests/platform/sequence_test.cpp):
//  - Starting a sequence runs it at once up to its first wait.
//  - WaitSeconds counts scaled time: it stands still while the time scale is 0. A sequence
//    resumes in the first frame whose scaled clock has reached its wake time.
//  - NextFrame resumes in the next frame.
//  - co_await of another sequence runs that one at once and resumes the caller when it ends.
//  - A sequence belongs to the object of the component that started it and ends, never to
//    resume again, when that object is deactivated (in the hierarchy) or destroyed.
//  - Sequences resume in step 4 of the frame, after the frame hooks, in the order they started.
//  - Coroutine frames come from a recycling pool, so starting one does not reach the heap once
//    the pool has warmed up.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/coro_compat.h"

namespace platform {

class SequenceRunner;
struct SequenceTask;

// Size-class free lists for coroutine frames; main thread only.
class FramePool {
 public:
  static void* Allocate(size_t size);
  static void Free(void* p, size_t size);
  static size_t BlocksInUse();
};

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceTask* task = nullptr;
    coro::coroutine_handle<> continuation;

    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
#ifdef __EMSCRIPTEN__
      // The web toolchain cannot hand over by a tail call: the parent resumes from here.
      void await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
#else
      coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
#endif
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept {
      return {};
    }
    void return_void() {}
    void unhandled_exception();

    static void* operator new(size_t size) {
      return FramePool::Allocate(size);
    }
    static void operator delete(void* p, size_t size) {
      FramePool::Free(p, size);
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    Reset();
  }

  bool Valid() const {
    return static_cast<bool>(handle_);
  }
  Handle Release() {
    return std::exchange(handle_, {});
  }

  // Awaiting a sequence from inside another one.
  bool await_ready() const noexcept {
    return !handle_ || handle_.done();
  }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

enum class WakeKind : uint8_t { None, Time, Frame };

struct SequenceTask {
  Sequence::Handle root;
  coro::coroutine_handle<> leaf;
  SequenceRunner* runner = nullptr;
  const void* owner = nullptr;  // the GameObject the sequence belongs to
  uint64_t serial = 0;
  WakeKind wake = WakeKind::None;
  double wakeAt = 0;
  uint64_t wakeFrame = 0;
  bool killed = false;
};

// Keeps and resumes the running sequences of one scene.
class SequenceRunner {
 public:
  SequenceRunner();
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Runs the sequence up to its first wait; keeps it if it has not ended.
  void Start(Sequence seq, const void* owner);
  // Resume every sequence whose wait is over. `alive(owner)` says whether it may go on.
  template <class AliveFn>
  void Resume(double clock, uint64_t frame, AliveFn alive);
  // Ends every sequence of the owner (or of every owner `match` accepts).
  template <class MatchFn>
  void KillWhere(MatchFn match) {
    for (SequenceTask* t : tasks_) {
      if (!t->killed && match(t->owner)) t->killed = true;
    }
  }
  void KillAll();
  size_t Count() const;

  // The scaled clock and frame number of the frame under way, so that a wait started anywhere in
  // the frame (or while a scene loads) counts from this frame and not from the last resume.
  void SetNow(double clock, uint64_t frame) {
    clock_ = clock;
    frame_ = frame;
  }
  double Clock() const { return clock_; }
  uint64_t Frame() const { return frame_; }

 private:
  void Finish(SequenceTask* t);
  void Sweep();
  SequenceTask* NewTask();

  std::vector<SequenceTask*> tasks_;
  std::vector<SequenceTask*> free_;
  std::vector<SequenceTask*> all_;
  double clock_ = 0;
  uint64_t frame_ = 0;
  uint64_t serial_ = 0;
  // How many sequence steps are under way (a step may start another sequence): finished frames
  // are only freed when none is, so no frame is destroyed while its own code still runs.
  int running_ = 0;
};

template <class AliveFn>
void SequenceRunner::Resume(double clock, uint64_t frame, AliveFn alive) {
  clock_ = clock;
  frame_ = frame;
  ++running_;
  // Sequences started during this pass are appended and wait for the next frame.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceTask* t = tasks_[i];
    if (t->killed) continue;
    if (!alive(t->owner)) {
      t->killed = true;
      continue;
    }
    bool due = false;
    if (t->wake == WakeKind::Time) due = clock_ + 1e-9 >= t->wakeAt;
    if (t->wake == WakeKind::Frame) due = frame_ >= t->wakeFrame;
    if (!due) continue;
    t->wake = WakeKind::None;
    t->leaf.resume();
    if (t->root.done()) t->killed = true;
  }
  --running_;
  if (running_ == 0) Sweep();
}

}  // namespace platform
