#pragma once
// The desktop front end: a real window with SDL2 (drawing, text, sound, keyboard, mouse, touch,
// gamepad), and off-screen screenshots through the software renderer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/engine.h"

struct SDL_Window;

namespace platform::sdl {

// How the window's pixels are made: by the GPU through an SDL renderer, or by the game's own
// software painter straight into the window's surface.
enum class Drawing { Auto, Gpu, Software };

struct WindowOptions {
  int width = 540, height = 960;
  bool fullscreen = false;
  Drawing drawing = Drawing::Auto;
  // Called just before every frame with the input gathered for it and its time: a recording
  // notes them, a replay puts in its own. False ends the run before that frame.
  std::function<bool(FrameInput& input, double& dt)> frameHook;
  // The hook sets the game's screen size (a replay): the window's size does not.
  bool screenFromHook = false;
  // A word drawn small on the top edge over the game, such as "replay".
  std::string mark;
};

// Draws `text` as a small tag on the top edge of a w x h screen, centred.
void DrawMark(DrawList& list, const std::string& text, int w, int h);

// Auto picks the GPU where the machine has a graphics device. Without one, GL would run on Mesa's
// software emulation: slower than the game's painter, and some 90 MB heavier.
Drawing ChooseDrawing(Drawing asked, bool graphicsDevicePresent);
// A GPU device node is there (Linux: /dev/dri, /dev/nvidiactl); elsewhere assumed present.
bool GraphicsDevicePresent();

// A text image as the painter asks for it.
struct TextImage {
  std::string text;
  int pixelSize = 0;
  bool bold = false;
};
// The text images of every label in the active scene at the engine's screen size, shown or
// not yet, in the scene's order: what a panel shown later (the market) will ask for.
void SceneTextImages(Engine& engine, std::vector<TextImage>& out);

// Runs the frame loop in a window until the game quits or the window closes. Exit code.
int RunWindow(Engine& engine, const WindowOptions& options);

// F11: the window between its own size and desktop full screen. Leaving full screen puts the
// windowed size and place back itself: without a window manager the window never grows, but
// SDL keeps the screen's size as the window's, and the game would go on drawing for it.
class FullscreenToggle {
 public:
  // `windowedW` x `windowedH`: the size to come back to when the window opens full screen.
  FullscreenToggle(SDL_Window* window, bool fullscreen, int windowedW, int windowedH);
  bool Fullscreen() const { return fullscreen_; }
  // Switches; false (and no change) when SDL refuses.
  bool Toggle();

 private:
  SDL_Window* window_;
  bool fullscreen_;
  int w_, h_;
  int x_ = -1, y_ = -1;
  bool placed_ = false;  // x_, y_ are known
};

// Draws the engine's current frame off-screen with the software painter and writes a PNG.
// Pixel-identical run to run; needs no display.
bool Screenshot(Engine& engine, const std::string& path, std::string& error);

// A draw list of a w x h screen as rows of RGB bytes, top row first, drawn the way Screenshot
// draws (and the window without a GPU).
bool RenderToRgb(const DrawList& list, int w, int h, std::vector<uint8_t>& rgb, std::string& error);

// Writes rows of RGB bytes (top row first) as a PNG file.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb,
              std::string& error);

// The longest frame time handed to the engine: a stall (a dragged window, a debugger) is not
// played back as one big step.
inline constexpr double kMaxFrameSeconds = 0.1;
double ClampFrameTime(double seconds);

}  // namespace platform::sdl
