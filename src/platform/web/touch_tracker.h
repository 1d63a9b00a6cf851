#pragma once
// Turns the browser's touch events into the engine's per-frame touches.
//
// Browsers report touches as events, several per frame or none; the engine wants one phase per
// finger per frame, as a touch screen reports it. Each finger's events queue up and one step is
// delivered per frame: a begin and an end that arrive in the same frame reach the game on two
// frames (a quick tap is never lost), moves within one frame merge into the last position, and a
// finger that is down but did not move is reported as stationary.
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/input.h"

namespace platform::web {

class TouchTracker {
 public:
  enum class Event { Start, Move, End, Cancel };

  // One changed touch of a browser event; `position` in pixels, origin bottom left.
  void Add(Event event, int id, Vec2 position) {
    Finger* f = nullptr;
    if (event != Event::Start) {
      // The newest finger with this id that has not ended yet.
      for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it) {
        if (it->id == id && !it->endQueued) {
          f = &*it;
          break;
        }
      }
      if (!f) return;  // an event for a finger we never saw begin
    } else {
      fingers_.push_back(Finger{});
      f = &fingers_.back();
      f->id = id;
    }
    if (event == Event::Move && !f->queue.empty() && f->queue.back().event == Event::Move) {
      f->queue.back().position = position;  // merge moves
    } else {
      f->queue.push_back({event, position});
    }
    if (event == Event::End || event == Event::Cancel) f->endQueued = true;
  }

  // Every finger still down is cancelled (the page lost focus).
  void CancelAll() {
    for (Finger& f : fingers_) {
      if (!f.endQueued) {
        f.queue.push_back({Event::Cancel, f.queue.empty() ? f.position : f.queue.back().position});
        f.endQueued = true;
      }
    }
  }

  // This frame's touches: one step of every finger.
  void Fill(FrameInput& in) {
    std::vector<int>& delivered = scratch_;
    delivered.clear();
    for (Finger& f : fingers_) {
      // A finger that reuses the id of one ending this frame waits for the next frame.
      if (std::find(delivered.begin(), delivered.end(), f.id) != delivered.end()) continue;
      TouchPhase phase = TouchPhase::Stationary;
      if (!f.queue.empty()) {
        const Step step = f.queue.front();
        f.queue.pop_front();
        f.position = step.position;
        switch (step.event) {
          case Event::Start:
            phase = TouchPhase::Began;
            break;
          case Event::Move:
            phase = TouchPhase::Moved;
            break;
          case Event::End:
            phase = TouchPhase::Ended;
            break;
          case Event::Cancel:
            phase = TouchPhase::Cancelled;
            break;
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) f.done = true;
      }
      in.AddTouch({f.id, phase, f.position});
      delivered.push_back(f.id);
    }
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.done; }),
        fingers_.end());
  }

  bool Empty() const { return fingers_.empty(); }

 private:
  struct Step {
    Event event;
    Vec2 position;
  };
  struct Finger {
    int id = 0;
    Vec2 position;
    std::deque<Step> queue;
    bool endQueued = false;  // its last event is queued
    bool done = false;       // its end was delivered
  };
  std::vector<Finger> fingers_;
  std::vector<int> scratch_;
};

}  // namespace platform::web
