/*
 * Runs coroutines as tasks that are resumed frame by frame. Start wraps a coroutine in a task and
 * runs it to its first wait; the wait records in that task which coroutine to resume (leaf) and
 * when, and the header's Resume acts on that. An awaited sequence shares its parent's task, so one
 * task stands for a whole chain of nested coroutines. Ending a task only marks it killed; Sweep
 * destroys its frames and recycles the task once no step is running.
 */
#include "platform/sequence.h"

#include <cstdlib>
#include <exception>
#include <new>

namespace platform {

namespace {
// Blocks of 64-byte steps up to 4 KiB; larger frames go to the heap directly.
constexpr size_t kStep = 64;
constexpr size_t kClasses = 64;
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* gFree[kClasses] = {};
size_t gInUse = 0;
}  // namespace

void* FramePool::Allocate(size_t size) {
  // Rounds up to whole steps: 100 bytes give (100 + 63) / 64 = 2, a 128-byte block. Free repeats
  // this sum, so it must be given the same size.
  const size_t cls = (size + kStep - 1) / kStep;
  ++gInUse;
  if (cls >= kClasses) return ::operator new(size);
  if (FreeBlock* b = gFree[cls]) {
    gFree[cls] = b->next;
    return b;
  }
  return ::operator new(cls* kStep);
}

void FramePool::Free(void* p, size_t size) {
  const size_t cls = (size + kStep - 1) / kStep;
  --gInUse;
  if (cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = gFree[cls];
  gFree[cls] = b;
}

size_t FramePool::BlocksInUse() {
  return gInUse;
}

#ifdef __EMSCRIPTEN__
void Sequence::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
  // Nothing of this frame is touched after the parent resumes: it may destroy this sequence.
  auto c = h.promise().continuation;
  if (c) c.resume();
}
#else
coro::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
  auto c = h.promise().continuation;
  if (c) return c;
  return coro::noop_coroutine();
}
#endif

void Sequence::promise_type::unhandled_exception() {
  std::terminate();
}

bool Sequence::await_suspend(Handle parent) {
  auto& cp = handle_.promise();
  cp.task = parent.promise().task;
  // Null during the first run, so a child that ends without waiting returns control here instead
  // of resuming a parent that is still in this call. Returning false then lets the parent carry
  // on.
  cp.continuation = nullptr;
  handle_.resume();
  if (handle_.done()) return false;
  cp.continuation = parent;
  return true;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  SequenceTask* t = h.promise().task;
  t->leaf = h;
  t->wake = WakeKind::Time;
  t->wakeAt = t->runner->Clock() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  SequenceTask* t = h.promise().task;
  t->leaf = h;
  t->wake = WakeKind::Frame;
  t->wakeFrame = t->runner->Frame() + 1;
}

SequenceRunner::SequenceRunner() {
  tasks_.reserve(256);
  free_.reserve(256);
  all_.reserve(256);
}

SequenceRunner::~SequenceRunner() {
  KillAll();
  for (SequenceTask* t : all_) delete t;
}

SequenceTask* SequenceRunner::NewTask() {
  if (!free_.empty()) {
    SequenceTask* t = free_.back();
    free_.pop_back();
    *t = SequenceTask{};
    return t;
  }
  auto* t = new SequenceTask{};
  all_.push_back(t);
  return t;
}

void SequenceRunner::Start(Sequence seq, const void* owner) {
  if (!seq.Valid()) return;
  SequenceTask* t = NewTask();
  t->root = seq.Release();
  t->leaf = t->root;
  t->runner = this;
  t->owner = owner;
  t->serial = ++serial_;
  // Set before the first resume: a wait inside the coroutine finds its task through the promise.
  t->root.promise().task = t;
  tasks_.push_back(t);
  ++running_;
  t->root.resume();
  --running_;
  if (t->root.done()) t->killed = true;
  if (running_ == 0) Sweep();
}

void SequenceRunner::Finish(SequenceTask* t) {
  if (t->root) t->root.destroy();
  t->root = {};
  t->leaf = {};
  free_.push_back(t);
}

void SequenceRunner::Sweep() {
  size_t w = 0;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    SequenceTask* t = tasks_[i];
    if (t->killed) {
      Finish(t);
    } else {
      // Survivors move down in their old order, which keeps tasks resuming in the order they
      // started.
      tasks_[w++] = t;
    }
  }
  tasks_.resize(w);
}

void SequenceRunner::KillAll() {
  for (SequenceTask* t : tasks_) t->killed = true;
  if (running_ == 0) Sweep();
}

size_t SequenceRunner::Count() const {
  size_t n = 0;
  for (SequenceTask* t : tasks_) n += t->killed ? 0 : 1;
  return n;
}

}  // namespace platform
