#include "platform/sdl/sdl_pacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform::sdl {

void FramePacer::SetRates(int targetFrameRate, int displayHz) {
  const int target = targetFrameRate > 0 ? targetFrameRate : 60;
  period_ = 1.0 / target;
  displayHz_ = displayHz;
  // A target below the display's rate is kept by the clock even where vsync works.
  displayRateOk_ = displayHz <= 0 || target >= displayHz - 2;
}

double FramePacer::WorkEstimate() const {
  const double slowest = *std::max_element(work_.begin(), work_.end());
  return std::min(period_, slowest + kMargin);
}

double FramePacer::WorkStart(double now) const {
  if (!ClockPaced() || deadline_ <= 0) return now;
  return std::max(now, deadline_ - WorkEstimate());
}

double FramePacer::Deadline(double now) const {
  if (!ClockPaced() || deadline_ <= 0) return now;
  return std::max(now, deadline_);
}

double FramePacer::BeginFrame(double now) {
  frameFor_ = Deadline(now);
  return lastFrameFor_ > 0 ? std::max(0.0, frameFor_ - lastFrameFor_) : 0;
}

void FramePacer::Unseen(double now) {
  deadline_ = 0;
  lastFrameFor_ = now;
}

double FramePacer::SpareUntil(double start) const {
  if (lastFrameFor_ <= 0) return 0;
  if (ClockPaced()) return deadline_ > 0 ? deadline_ - kMargin : 0;
  // Presents that wait for the display: the next refresh is about a period after this frame's
  // work began, right after the last present returned.
  return start + period_ - 2 * kMargin;
}

void FramePacer::WorkDone(double start, double end) {
  work_[workAt_] = std::max(0.0, end - start);
  workAt_ = (workAt_ + 1) % work_.size();
}

void FramePacer::Presented(double at) {
  if (probing_) {
    // A present that waits for the display keeps frames near its period; much faster frames
    // mean vsync is not there (as under a virtual display).
    if (probed_ == 0) probeStart_ = at;
    if (++probed_ == kProbeFrames) {
      const double average = (at - probeStart_) / (kProbeFrames - 1);
      const double displayPeriod = 1.0 / std::max(30, displayHz_ > 0 ? displayHz_ : 60);
      vsync_ = average > displayPeriod * 0.7;
      probing_ = false;
    }
  }
  // A frame without a deadline (the first, the first after a stall) was made for the moment
  // it went out; the next deadline is counted from there.
  lastFrameFor_ = ClockPaced() && deadline_ <= 0 ? at : frameFor_;
  if (!ClockPaced()) {
    deadline_ = 0;
  } else if (deadline_ <= 0 || at > deadline_ + period_) {
    deadline_ = at + period_;  // more than a frame late (a stall, the first frame): start afresh
  } else {
    deadline_ += period_;  // on the beat, even after a frame that ran a little late
  }
}

void PreciseSleeps() {
#ifdef __linux__
  // The kernel may otherwise wake a timed sleep up to 50 µs late to batch wake-ups.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepUntil(double t) {
  using namespace std::chrono;
  // An absolute sleep on the steady clock (clock_nanosleep on Linux): woken within the system's
  // timer slack, with nothing spun.
  const auto at =
      steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(t)));
  if (at > steady_clock::now()) std::this_thread::sleep_until(at);
}

}  // namespace platform::sdl
