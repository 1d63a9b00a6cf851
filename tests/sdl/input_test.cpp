// SDL events to the engine's input: keys, gamepad, one-finger drags (no doubles), focus.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_input.h"

namespace {

using platform::FrameInput;
using platform::Key;
using platform::TouchPhase;
using platform::sdl::InputTranslator;
using platform::sdl::Viewport;
using platform::sdl::WindowAction;

// Hand-built SDL events go into an InputTranslator, and the tests check what the game would see of
// them. Handle takes one event and answers at once with a window action such as quitting; keys,
// touches and focus changes wait for TakeFrame, which hands over one frame's input and moves on,
// so a second call shows what outlasts the frame. The small builders zero an event and fill in
// just the fields a test needs. The Drag tests first set a layout, because finger positions are
// fractions of the window and have to become pixels of the game's column.
SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event PadButton(Uint8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}

// SDL gives x and y as fractions of the window, with y growing downwards. The default touch id is
// the one SDL puts on touches it makes from the mouse, so a call without ids stands for a mouse
// drag; a real finger needs another touch id.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 0,
                 SDL_TouchID touch = SDL_MOUSE_TOUCHID) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Motion and button events keep their coordinates in different members of the SDL_Event union, so
// the type decides which one is filled. These are window pixels, not fractions.
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// Lets a test show that the expected key is down and that no other came with it.
int KeysDown(const FrameInput& in) {
  int n = 0;
  for (bool k : in.keysDown) n += k ? 1 : 0;
  return n;
}

TEST(InputMapping, KeysBecomeTheGamesKeysOncePerPress) {
  struct Case {
    SDL_Keycode key;
    Key want;
  };
  const Case cases[] = {
      {SDLK_LEFT, Key::Left}, {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},
      {SDLK_w, Key::Up},      {SDLK_SPACE, Key::Up},      {SDLK_a, Key::A},
      {SDLK_d, Key::D},       {SDLK_ESCAPE, Key::Escape},
  };
  for (const Case& c : cases) {
    // A translator per case, since no key-up is ever sent and a held key would otherwise carry
    // over.
    InputTranslator in;
    EXPECT_EQ(in.Handle(KeyDown(c.key)), WindowAction::None);
    in.Handle(KeyDown(c.key, /*repeat=*/true));  // a held key does not press again
    const FrameInput f = in.TakeFrame();
    EXPECT_TRUE(f.KeyDown(c.want)) << SDL_GetKeyName(c.key);
    EXPECT_EQ(KeysDown(f), 1) << SDL_GetKeyName(c.key);
    EXPECT_EQ(KeysDown(in.TakeFrame()), 0) << "a key is down for one frame only";
  }
  InputTranslator in;
  // A key without a mapping leaves the frame empty.
  in.Handle(KeyDown(SDLK_q));
  EXPECT_EQ(KeysDown(in.TakeFrame()), 0);
  EXPECT_EQ(in.Handle(KeyDown(SDLK_F11)), WindowAction::ToggleFullscreen);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(in.Handle(quit), WindowAction::Quit);
  // Closing the window arrives as a window event, apart from SDL_QUIT, and has to end in the same
  // action.
  EXPECT_EQ(in.Handle(Window(SDL_WINDOWEVENT_CLOSE)), WindowAction::Quit);
}

TEST(InputMapping, GamepadButtonsBecomeKeys) {
  struct Case {
    Uint8 button;
    Key want;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
      {SDL_CONTROLLER_BUTTON_A, Key::Up},  // the south button
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::A},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::D},
      {SDL_CONTROLLER_BUTTON_START, Key::Escape},
  };
  for (const Case& c : cases) {
    InputTranslator in;
    in.Handle(PadButton(c.button));
    const FrameInput f = in.TakeFrame();
    EXPECT_TRUE(f.KeyDown(c.want)) << static_cast<int>(c.button);
    EXPECT_EQ(KeysDown(f), 1);
  }
}

TEST(InputMapping, StickPushesCountOnceUntilReleased) {
  InputTranslator in;
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // The stick wavers but stays far to the right, out of a range of 32767, so the three events are
  // one push.
  for (Sint16 v : {Sint16(30000), Sint16(32000), Sint16(25000)}) {
    e.caxis.value = v;
    in.Handle(e);
  }
  FrameInput f = in.TakeFrame();
  EXPECT_TRUE(f.KeyDown(Key::Right));
  EXPECT_EQ(KeysDown(f), 1);
  // Passing through the centre releases the stick, which lets the push to the left count within
  // the same frame.
  e.caxis.value = 0;
  in.Handle(e);
  e.caxis.value = -30000;
  in.Handle(e);
  f = in.TakeFrame();
  EXPECT_TRUE(f.KeyDown(Key::Left));
}

class Drag : public ::testing::Test {
 protected:
  // A window twice as wide as 9:16: the game's column is the middle 540 of 1000 pixels.
  void SetUp() override { in.SetLayout(Viewport{230, 0, 540, 960}, 1000, 960); }
  InputTranslator in;
};

TEST_F(Drag, AMouseDragIsOneTouchThroughItsPhases) {
  // With mouse touch events on, SDL sends both the mouse events and finger events for one drag.
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 480));
  // The same point as the mouse event, 0.5 of 1000 by 960; a count of one shows that the pair is
  // not taken as two touches.
  in.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  FrameInput f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 1);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(f.touches[0].position.x, 270);  // 500 - 230
  EXPECT_FLOAT_EQ(f.touches[0].position.y, 480);  // origin bottom left

  in.Handle(Mouse(SDL_MOUSEMOTION, 600, 240));
  in.Handle(Finger(SDL_FINGERMOTION, 0.6f, 0.25f));
  f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 1);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
  // 0.6 * 1000 - 230 = 370.
  EXPECT_FLOAT_EQ(f.touches[0].position.x, 370);
  // 0.25 * 960 = 240 from the top, which is 960 - 240 = 720 from the bottom.
  EXPECT_FLOAT_EQ(f.touches[0].position.y, 720);

  // No event came in between, yet a held finger must still be reported.
  f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 1);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);

  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 600, 240));
  in.Handle(Finger(SDL_FINGERUP, 0.6f, 0.25f));
  f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 1);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in.TakeFrame().touchCount, 0);
}

// Touches are made from finger events only; this is what keeps a mouse drag from counting twice.
TEST_F(Drag, MouseEventsAloneAreNoTouch) {
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 480));
  in.Handle(Mouse(SDL_MOUSEMOTION, 520, 480));
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 520, 480));
  EXPECT_EQ(in.TakeFrame().touchCount, 0);
}

TEST_F(Drag, AClickWithinOneFrameStillBeginsAndEnds) {
  in.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  in.Handle(Finger(SDL_FINGERUP, 0.5f, 0.5f));
  // Down and up arrived together, but a touch has one phase per frame, so the end is held back for
  // the next TakeFrame.
  FrameInput f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 1);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 1);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in.TakeFrame().touchCount, 0);
}

TEST_F(Drag, PositionsOutsideTheColumnStayOnItsEdge) {
  in.Handle(Finger(SDL_FINGERDOWN, 0.05f, 0.5f));  // in the left letterbox
  const FrameInput f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 1);
  // 0.05 * 1000 - 230 = -180, which is held at the column's left edge.
  EXPECT_FLOAT_EQ(f.touches[0].position.x, 0);
}

TEST_F(Drag, TwoRealFingersAreTwoTouches) {
  // Any id other than the mouse's makes these real fingers; finger ids 1 and 2 tell them apart.
  const SDL_TouchID screen = 7;
  in.Handle(Finger(SDL_FINGERDOWN, 0.4f, 0.5f, 1, screen));
  in.Handle(Finger(SDL_FINGERDOWN, 0.6f, 0.5f, 2, screen));
  const FrameInput f = in.TakeFrame();
  ASSERT_EQ(f.touchCount, 2);
  EXPECT_NE(f.touches[0].id, f.touches[1].id);
}

TEST_F(Drag, LosingFocusCancelsHeldTouchesAndIsReported) {
  in.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  // Takes the Began frame first, so the touch is already held when the focus goes.
  in.TakeFrame();
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  FrameInput f = in.TakeFrame();
  EXPECT_TRUE(f.focusLost);
  ASSERT_EQ(f.touchCount, 1);
  // No finger-up was sent: losing focus alone ends the touch, as Cancelled and not as Ended.
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Cancelled);
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  f = in.TakeFrame();
  EXPECT_TRUE(f.focusGained);
  // The loss was reported in the frame before and must not show again.
  EXPECT_FALSE(f.focusLost);
  EXPECT_EQ(f.touchCount, 0);
}

}  // namespace
