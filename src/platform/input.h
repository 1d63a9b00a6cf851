#pragma once
// What the player did this frame, as the front end hands it in.
#include <array>
#include <cstdint>

#include "platform/math.h"

namespace platform {

enum class Key : uint8_t { Escape, Left, Right, Up, Down, A, D, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;  // pixels, origin bottom left
};

struct FrameInput {
  static constexpr int kMaxTouches = 10;
  std::array<bool, static_cast<size_t>(Key::Count)> keysDown{};  // went down this frame
  std::array<Touch, kMaxTouches> touches{};
  int touchCount = 0;
  bool focusLost = false;
  bool focusGained = false;

  void PressKey(Key k) { keysDown[static_cast<size_t>(k)] = true; }
  bool KeyDown(Key k) const { return keysDown[static_cast<size_t>(k)]; }
  void AddTouch(const Touch& t) {
    if (touchCount < kMaxTouches) touches[static_cast<size_t>(touchCount++)] = t;
  }
  void Clear() { *this = FrameInput{}; }
};

const char* KeyName(Key k);
// "Escape", "Left", "Right", "Up", "Down", "A", "D"; Key::Count when unknown.
Key KeyFromName(const char* name);

}  // namespace platform
