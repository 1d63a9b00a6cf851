// The window's frame pacing, on a simulated clock: presents land on an even beat whatever the
// work costs, the work starts as late as it safely can (fresh input), a stall restarts the beat,
// the game's time follows the presents, and working vsync is left to pace the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/sdl_pacer.h"

namespace {

using platform::sdl::FramePacer;

struct Frame {
  double workStart, present, dt;
};

// Runs frames as the window's loop does. `work[i]` is frame i's work in seconds; a present
// takes `presentBlocks` (a vsynced present waits for the display's next refresh of `vsyncHz`).
std::vector<Frame> RunFrames(FramePacer& pacer, const std::vector<double>& work, int target, int hz,
                             bool presentWaitsForDisplay) {
  std::vector<Frame> frames;
  double now = 1.0;
  for (double w : work) {
    pacer.SetRates(target, hz);
    now = std::max(now, pacer.WorkStart(now));
    const double start = now;
    const double dt = pacer.BeginFrame(start);
    now += w;
    pacer.WorkDone(start, now);
    now = std::max(now, pacer.Deadline(now));
    if (presentWaitsForDisplay) {
      const double period = 1.0 / hz;
      now = std::ceil(now / period - 1e-6) * period;
    }
    pacer.Presented(now);
    frames.push_back({start, now, dt});
  }
  return frames;
}

TEST(FramePacer, PresentsOnAnEvenBeatWithTheWorkStartingLate) {
  FramePacer pacer(false);
  std::vector<double> work;
  for (int i = 0; i < 240; ++i) work.push_back(0.001 + 0.004 * ((i * 7) % 10) / 10.0);
  const std::vector<Frame> f = RunFrames(pacer, work, -1, 60, false);
  const double period = 1.0 / 60;
  // The second frame's work outgrows the first's estimate; from the third on, all is on the beat.
  for (size_t i = 3; i < f.size(); ++i) {
    EXPECT_NEAR(f[i].present - f[i - 1].present, period, 1e-9) << "frame " << i;
    // The frame's input is read no earlier than the slowest recent work plus the margin before
    // its present, and never before the previous present.
    EXPECT_LE(f[i].present - f[i].workStart, 0.005 + FramePacer::kMargin + 1e-9) << "frame " << i;
    EXPECT_GE(f[i].workStart, f[i - 1].present) << "frame " << i;
    // The game is handed the time its frame will be on screen for.
    EXPECT_NEAR(f[i].dt, period, 1e-9) << "frame " << i;
  }
}

TEST(FramePacer, AFrameALittleLateKeepsTheBeatAndAStallRestartsIt) {
  FramePacer pacer(false);
  std::vector<double> work(120, 0.002);
  work[60] = 0.015;  // far over its estimate: the present is late, the next is back on the beat
  work[90] = 0.100;  // a stall (a dragged window): the beat starts again from its present
  const std::vector<Frame> f = RunFrames(pacer, work, 60, 60, false);
  const double period = 1.0 / 60;
  const double beat = f[59].present;
  EXPECT_GT(f[60].present, beat + period);
  EXPECT_NEAR(f[61].present, beat + 2 * period, 1e-9);
  EXPECT_NEAR(f[62].present, beat + 3 * period, 1e-9);
  EXPECT_NEAR(f[61].dt, period, 1e-9) << "the late frame was made for its deadline";
  EXPECT_NEAR(f[91].present - f[90].present, period, 1e-9);
  // The game's time follows the screen's across both: the sum of the frame times is the time
  // from the first present to the last.
  double sum = 0;
  for (size_t i = 1; i < f.size(); ++i) sum += f[i].dt;
  EXPECT_NEAR(sum, f.back().present - f.front().present, 1e-6);
}

TEST(FramePacer, WorkingVsyncPacesTheLoopAndMissingVsyncIsFound) {
  struct Case {
    const char* what;
    bool vsyncAsked, presentWaits;
    int target;
    bool displayPaced, clockPaced;
  };
  const Case cases[] = {
      {"vsync that works", true, true, -1, true, false},
      {"vsync asked, presents do not wait (a virtual display)", true, false, -1, false, true},
      {"no vsync", false, false, -1, false, true},
      {"vsync with a target below the display's rate", true, true, 30, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer(c.vsyncAsked);
    const std::vector<Frame> f =
        RunFrames(pacer, std::vector<double>(120, 0.002), c.target, 60, c.presentWaits);
    EXPECT_EQ(pacer.DisplayPaced(), c.displayPaced);
    EXPECT_EQ(pacer.ClockPaced(), c.clockPaced);
    const double period = 1.0 / (c.target > 0 ? c.target : 60);
    for (size_t i = 100; i < f.size(); ++i) {
      EXPECT_NEAR(f[i].present - f[i - 1].present, period, 1e-6) << "frame " << i;
    }
  }
}

TEST(FramePacer, SpareTimeEndsBeforeThePresentAndTheFirstFrameHasNone) {
  for (bool vsync : {false, true}) {
    SCOPED_TRACE(vsync ? "vsync that works" : "no vsync");
    FramePacer pacer(vsync);
    pacer.SetRates(-1, 60);
    EXPECT_EQ(pacer.SpareUntil(1.0), 0) << "the first frame goes out at once";
    const std::vector<Frame> f = RunFrames(pacer, std::vector<double>(60, 0.003), -1, 60, vsync);
    const double start = f.back().present;  // the next frame's work begins
    const double spare = pacer.SpareUntil(start);
    EXPECT_GT(spare, start + 0.003);
    EXPECT_LE(spare, start + 1.0 / 60 - FramePacer::kMargin + 1e-9);
  }
}

TEST(FramePacer, TheSleepNeverWakesEarly) {
  for (double ahead : {0.0, 0.0004, 0.003}) {
    const double t = platform::sdl::SteadySeconds() + ahead;
    platform::sdl::SleepUntil(t);
    EXPECT_GE(platform::sdl::SteadySeconds(), t);
  }
}

}  // namespace
