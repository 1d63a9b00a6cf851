#pragma once
// The desktop front end: a real window with SDL2 (drawing, text, sound, keyboard, mouse, touch,
// gamepad), and off-screen screenshots through the software renderer.
#include <string>

#include "platform/engine.h"

namespace platform::sdl {

struct WindowOptions {
  int width = 540, height = 960;
  bool fullscreen = false;
};

// Runs the frame loop in a window until the game quits or the window closes. Exit code.
int RunWindow(Engine& engine, const WindowOptions& options);

// Draws the engine's current frame off-screen (software renderer, RGB888) and writes a PNG.
// Pixel-identical run to run; needs no display.
bool Screenshot(Engine& engine, const std::string& path, std::string& error);

}  // namespace platform::sdl
