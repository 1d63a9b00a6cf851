#pragma once
// Turns SDL events into the engine's FrameInput: keys, one-finger mouse drags and real touches
// (finger events only, so nothing arrives twice), gamepad buttons, window focus.
#include <SDL.h>

#include <vector>

#include "platform/input.h"
#include "platform/sdl/sdl_draw.h"

namespace platform::sdl {

// What an event asks of the window itself.
enum class WindowAction { None, Quit, ToggleFullscreen };

class InputTranslator {
 public:
  // Where the engine's screen sits in the drawable, and the drawable's size (finger events are
  // normalised to the window, which spans the whole drawable).
  void SetLayout(const Viewport& viewport, int drawableW, int drawableH);

  WindowAction Handle(const SDL_Event& event);

  // This frame's input. A touch that began and ended between two frames is reported as Began
  // now and Ended in the next frame, so the engine sees both; an unchanged touch is Stationary.
  FrameInput TakeFrame();

  int TouchesDown() const { return static_cast<int>(fingers_.size()); }

  // Keys for gamepad buttons and keyboard keys; Key::Count when unmapped.
  static Key KeyForKeycode(SDL_Keycode key);
  static Key KeyForControllerButton(Uint8 button);

 private:
  struct Finger {
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    int id = 0;
    Vec2 position;
    bool reported = false;  // its Began has been handed out
    bool moved = false;
    bool ended = false;
    bool cancelled = false;
  };
  Vec2 ToEngine(float nx, float ny) const;
  Finger* FindFinger(SDL_TouchID touch, SDL_FingerID finger);
  int FreeId() const;
  void CancelAll();

  Viewport viewport_;
  int drawableW_ = 1, drawableH_ = 1;
  FrameInput pending_;
  std::vector<Finger> fingers_;
  // Left stick as keys: the last side each controller's stick was pushed to (-1, 0, 1).
  struct Stick {
    SDL_JoystickID which;
    int x = 0, y = 0;
  };
  std::vector<Stick> sticks_;
};

}  // namespace platform::sdl
