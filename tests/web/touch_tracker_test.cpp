// The browser's touch events become one phase per finger per frame, as the game reads touches.
#include "platform/web/touch_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::FrameInput;
using platform::TouchPhase;
using platform::Vec2;
using platform::web::TouchTracker;
using Event = TouchTracker::Event;

std::string PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "?";
}

// A frame's touches as text: "id:phase@x,y" joined by spaces.
std::string Frame(TouchTracker& tracker) {
  FrameInput in;
  tracker.Fill(in);
  std::string out;
  for (int i = 0; i < in.touchCount; ++i) {
    const auto& t = in.touches[static_cast<size_t>(i)];
    if (!out.empty()) out += ' ';
    out += std::to_string(t.id) + ":" + PhaseName(t.phase) + "@" +
           std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y));
  }
  return out;
}

struct Step {
  std::vector<std::tuple<Event, int, Vec2>> events;  // arriving before the frame
  std::string frame;                                 // what the game reads in it
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

class TouchTrackerCases : public ::testing::TestWithParam<Case> {};

TEST_P(TouchTrackerCases, DeliversOneStepPerFingerPerFrame) {
  TouchTracker tracker;
  int frame = 0;
  for (const Step& step : GetParam().steps) {
    for (const auto& [event, id, at] : step.events) tracker.Add(event, id, at);
    EXPECT_EQ(Frame(tracker), step.frame) << "frame " << frame;
    ++frame;
  }
  EXPECT_TRUE(tracker.Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, TouchTrackerCases,
    ::testing::Values(
        // A quick tap begins and ends between two frames: the game still sees both.
        Case{"TapWithinOneFrame",
             {{{{Event::Start, 7, {10, 20}}, {Event::End, 7, {10, 20}}}, "7:began@10,20"},
              {{}, "7:ended@10,20"},
              {{}, ""}}},
        // Moves within a frame merge into the last position; a still finger is stationary.
        Case{"SwipeMovesMerge",
             {{{{Event::Start, 1, {0, 0}}}, "1:began@0,0"},
              {{{Event::Move, 1, {5, 0}}, {Event::Move, 1, {30, 2}}}, "1:moved@30,2"},
              {{}, "1:stationary@30,2"},
              {{{Event::End, 1, {40, 2}}}, "1:ended@40,2"}}},
        // Two fingers are reported as two, each in its own phase.
        Case{"TwoFingers",
             {{{{Event::Start, 1, {1, 1}}}, "1:began@1,1"},
              {{{Event::Start, 2, {9, 9}}}, "1:stationary@1,1 2:began@9,9"},
              {{{Event::End, 1, {1, 1}}}, "1:ended@1,1 2:stationary@9,9"},
              {{{Event::Cancel, 2, {9, 9}}}, "2:cancelled@9,9"}}},
        // Events of a finger never seen beginning are dropped.
        Case{"UnknownFingerIgnored", {{{{Event::Move, 4, {3, 3}}, {Event::End, 4, {3, 3}}}, ""}}},
        // A new finger that reuses the id of one ending in the same frame waits a frame.
        Case{"IdReusedAfterEnd",
             {{{{Event::Start, 3, {1, 1}}}, "3:began@1,1"},
              {{{Event::End, 3, {1, 1}}, {Event::Start, 3, {8, 8}}}, "3:ended@1,1"},
              {{}, "3:began@8,8"},
              {{{Event::End, 3, {8, 8}}}, "3:ended@8,8"}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TouchTracker, LosingFocusCancelsEveryFingerStillDown) {
  TouchTracker tracker;
  tracker.Add(Event::Start, 1, {5, 5});
  tracker.Add(Event::Start, 2, {6, 6});
  EXPECT_EQ(Frame(tracker), "1:began@5,5 2:began@6,6");
  tracker.Add(Event::Move, 2, {7, 7});
  tracker.CancelAll();
  EXPECT_EQ(Frame(tracker), "1:cancelled@5,5 2:moved@7,7");
  EXPECT_EQ(Frame(tracker), "2:cancelled@7,7");
  EXPECT_TRUE(tracker.Empty());
  // Late events of the cancelled fingers change nothing.
  tracker.Add(Event::End, 1, {5, 5});
  EXPECT_EQ(Frame(tracker), "");
}

}  // namespace
