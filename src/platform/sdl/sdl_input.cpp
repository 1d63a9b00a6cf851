/*
 * Events are gathered between frames and handed out once per frame. Handle adds key presses and
 * focus changes to pending_ and updates the entries in fingers_; TakeFrame then empties pending_
 * and gives every finger one phase. A lifted or cancelled finger stays in fingers_ until that
 * phase has been reported, so short taps are not lost. Finger positions are converted as their
 * events arrive, so SetLayout has to be called before events that rely on a new layout.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>

namespace platform::sdl {

void InputTranslator::SetLayout(const Viewport& viewport, int drawableW, int drawableH) {
  viewport_ = viewport;
  // At least one pixel each way, even for an empty drawable. Positions already stored in fingers_
  // are not converted again and keep the old layout until their next event.
  drawableW_ = std::max(1, drawableW);
  drawableH_ = std::max(1, drawableH);
}

Key InputTranslator::KeyForKeycode(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
    case SDLK_w:
    case SDLK_SPACE:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    default:
      return Key::Count;
  }
}

Key InputTranslator::KeyForControllerButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Key::A;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Key::D;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Escape;
    default:
      return Key::Count;
  }
}

// Scales the normalised position to drawable pixels, shifts it into the viewport and flips y to
// count upwards. With a 1920 x 1080 drawable and a 608 x 1080 viewport at x 656, (0.5, 0.25)
// becomes pixel (960, 270) and then (304, 810). A touch on a bar is clamped to the nearest edge:
// nx 0.1 is pixel 192, left of 656, so x is 0.
Vec2 InputTranslator::ToEngine(float nx, float ny) const {
  const float px = std::clamp(nx, 0.0f, 1.0f) * static_cast<float>(drawableW_);
  const float py = std::clamp(ny, 0.0f, 1.0f) * static_cast<float>(drawableH_);
  const float x =
      std::clamp(px - static_cast<float>(viewport_.x), 0.0f, static_cast<float>(viewport_.w));
  const float yDown =
      std::clamp(py - static_cast<float>(viewport_.y), 0.0f, static_cast<float>(viewport_.h));
  return {x, static_cast<float>(viewport_.h) - yDown};
}

InputTranslator::Finger* InputTranslator::FindFinger(SDL_TouchID touch, SDL_FingerID finger) {
  for (Finger& f : fingers_) {
    // Finished entries may still be waiting for TakeFrame, and a new touch can carry the same pair
    // of SDL ids, so they must not match.
    if (f.touch == touch && f.finger == finger && !f.ended && !f.cancelled) return &f;
  }
  return nullptr;
}

// The lowest id no entry holds: with 0 and 2 taken it gives 1. Entries waiting to report their end
// still hold theirs, and since Handle caps the list first, ids stay below kMaxTouches.
int InputTranslator::FreeId() const {
  for (int id = 0;; ++id) {
    const bool used =
        std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
    if (!used) return id;
  }
}

void InputTranslator::CancelAll() {
  for (Finger& f : fingers_) {
    // A finger already lifted keeps its normal Ended.
    if (!f.ended) f.cancelled = true;
  }
}

WindowAction InputTranslator::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return WindowAction::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return WindowAction::Quit;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        pending_.focusLost = true;
        CancelAll();  // a finger held while the window goes away never gets its up event
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) pending_.focusGained = true;
      return WindowAction::None;
    case SDL_KEYDOWN: {
      // A held key counts as one press; this comes before the F11 test so that holding F11 does
      // not keep toggling.
      if (e.key.repeat) return WindowAction::None;
      if (e.key.keysym.sym == SDLK_F11) return WindowAction::ToggleFullscreen;
      const Key k = KeyForKeycode(e.key.keysym.sym);
      if (k != Key::Count) pending_.PressKey(k);
      return WindowAction::None;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const Key k = KeyForControllerButton(e.cbutton.button);
      if (k != Key::Count) pending_.PressKey(k);
      return WindowAction::None;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
        return WindowAction::None;
      }
      auto it = std::find_if(sticks_.begin(), sticks_.end(),
                             [&](const Stick& s) { return s.which == e.caxis.which; });
      // A controller gets its entry, both axes centred, on its first stick motion.
      if (it == sticks_.end()) it = sticks_.insert(sticks_.end(), Stick{e.caxis.which});
      // Hysteresis: a push past 60 % counts once; the stick must come back under 30 % first.
      const int v = e.caxis.value;
      int& side = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? it->x : it->y;
      // For x, 20000 presses Right, 12000 changes nothing, 9000 re-arms the axis, and the next
      // 20000 presses again.
      if (side == 0 && (v > 19660 || v < -19660)) {
        side = v > 0 ? 1 : -1;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
          pending_.PressKey(side > 0 ? Key::Right : Key::Left);
        } else if (side < 0) {
          pending_.PressKey(Key::Up);  // stick y is negative upwards
        }
      } else if (v < 9830 && v > -9830) {
        side = 0;
      }
      return WindowAction::None;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      sticks_.erase(std::remove_if(sticks_.begin(), sticks_.end(),
                                   [&](const Stick& s) { return s.which == e.cdevice.which; }),
                    sticks_.end());
      return WindowAction::None;
    case SDL_FINGERDOWN: {
      // A second down without an up between closes the old touch, which still reports its end,
      // while the new one gets its own id.
      if (Finger* old = FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) old->ended = true;
      // When the list is full the new finger is dropped, and its later motion and up events find
      // no entry and do nothing.
      if (fingers_.size() >= static_cast<size_t>(FrameInput::kMaxTouches))
        return WindowAction::None;
      Finger f;
      f.touch = e.tfinger.touchId;
      f.finger = e.tfinger.fingerId;
      f.id = FreeId();
      f.position = ToEngine(e.tfinger.x, e.tfinger.y);
      fingers_.push_back(f);
      return WindowAction::None;
    }
    case SDL_FINGERMOTION:
      if (Finger* f = FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) {
        const Vec2 p = ToEngine(e.tfinger.x, e.tfinger.y);
        // Compared after clamping, so sliding about within a bar can leave the touch Stationary.
        if (!(p == f->position)) f->moved = true;
        f->position = p;
      }
      return WindowAction::None;
    case SDL_FINGERUP:
      if (Finger* f = FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) {
        f->position = ToEngine(e.tfinger.x, e.tfinger.y);
        f->ended = true;
      }
      return WindowAction::None;
    default:
      // Mouse button and motion events are left alone on purpose: with mouse touch events on,
      // the same drag also arrives as finger events, and a touch screen sends fake mouse events.
      return WindowAction::None;
  }
}

FrameInput InputTranslator::TakeFrame() {
  FrameInput out = pending_;
  pending_.Clear();
  out.touchCount = 0;
  for (Finger& f : fingers_) {
    Touch t;
    t.id = f.id;
    t.position = f.position;
    // Began comes first whatever else has happened. A tap that goes down and up between two frames
    // is Began in this call, already at its last position, and Ended in the next.
    if (!f.reported) {
      t.phase = TouchPhase::Began;
      f.reported = true;
    } else if (f.cancelled) {
      t.phase = TouchPhase::Cancelled;
    } else if (f.ended) {
      t.phase = TouchPhase::Ended;
    } else {
      t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    f.moved = false;
    out.AddTouch(t);
    // Marks the entry for removal after the loop; its id becomes free only once its last phase is
    // in the output.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) f.id = -1;
  }
  fingers_.erase(
      std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id < 0; }),
      fingers_.end());
  return out;
}

}  // namespace platform::sdl
