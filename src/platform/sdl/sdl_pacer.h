#pragma once
// Frame pacing for the window. Where the display paces the presents (vsync), the loop just runs.
// Otherwise each frame is painted first, the loop sleeps until the frame's deadline and presents
// on it: the present lands on an even beat whatever the frame's work cost, and nothing spins.
// The work starts as late as it safely can before the deadline, so the input it reads is fresh.
//
// Times are seconds on one steady clock; the pacer does not read the clock itself.
#include <array>
#include <cstddef>

namespace platform::sdl {

class FramePacer {
 public:
  // The frames that tell whether a present waits for the display.
  static constexpr int kProbeFrames = 30;
  // Room left between the expected end of the work and the deadline, for the scheduler's wake-up
  // and a frame that takes a little longer than the slowest of late.
  static constexpr double kMargin = 0.002;
  // The frames whose work sets the estimate.
  static constexpr size_t kWorkHistory = 60;

  // `vsyncAsked`: the screen asked for presents that wait for the display.
  explicit FramePacer(bool vsyncAsked) : vsync_(vsyncAsked), probing_(vsyncAsked) {}

  // The display paces the presents (known after the probe).
  bool DisplayPaced() const { return vsync_ && !probing_; }
  // The loop sleeps to the deadlines itself.
  bool ClockPaced() const { return !vsync_ || (!probing_ && !displayRateOk_); }

  // The frame rate to keep (the game's target; 60 when it sets none) and the display's (0 when
  // unknown).
  void SetRates(int targetFrameRate, int displayHz);

  // When this frame's work should start: the deadline less the work expected. Now, when the
  // loop is not clock-paced or no deadline is set yet.
  double WorkStart(double now) const;
  // When this frame is to be presented; `now` when there is no deadline.
  double Deadline(double now) const;
  // A frame's work starts: the frame time to hand the game, from the time the last frame was
  // made for to the time this one is (its deadline, or now when not clock-paced). Late frames
  // do not shift the game's clock off the beat: what one loses, the next gets back.
  double BeginFrame(double now);
  // A frame went by unseen (a minimised window): the beat starts afresh when drawing resumes.
  void Unseen(double now);

  // Until when the frame whose work began at `start` may do work it can leave for later (making
  // text images ahead) without missing its present; 0 before the first present, so that the
  // first frame goes out at once.
  double SpareUntil(double start) const;

  // The work of this frame ran from `start` to `end`.
  void WorkDone(double start, double end);
  // The frame was presented at `at`: the next deadline is set one period on.
  void Presented(double at);

  double Period() const { return period_; }
  double WorkEstimate() const;

 private:
  bool vsync_;
  bool probing_;
  bool displayRateOk_ = true;  // the target is the display's rate: vsync alone paces it
  int probed_ = 0;
  double probeStart_ = 0;
  int displayHz_ = 0;
  double period_ = 1.0 / 60;
  double deadline_ = 0;      // 0: none yet (the first frame goes at once)
  double frameFor_ = 0;      // the time the frame in the works is made for
  double lastFrameFor_ = 0;  // ... and the last one; 0 before the first
  std::array<double, kWorkHistory> work_{};
  size_t workAt_ = 0;
};

// Sleeps until `t` on the pacer's clock (SteadySeconds) without spinning: the system's absolute
// timed sleep where there is one.
void SleepUntil(double t);
// The calling thread's timed sleeps wake as close to their time as the system allows.
void PreciseSleeps();
// The pacer's clock.
double SteadySeconds();

}  // namespace platform::sdl
