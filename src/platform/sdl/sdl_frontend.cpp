#include "platform/sdl/sdl_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "art/names.h"
#include "platform/haptics.h"
#include "platform/localisation.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_pacer.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/ui.h"

#ifdef TROVIQUE_HAS_STB
#include <stb_image_write.h>
#endif

namespace platform::sdl {

double ClampFrameTime(double seconds) {
  if (!(seconds > 0)) return 0;  // also NaN
  return std::min(seconds, kMaxFrameSeconds);
}

Drawing ChooseDrawing(Drawing asked, bool graphicsDevicePresent) {
  if (asked != Drawing::Auto) return asked;
  return graphicsDevicePresent ? Drawing::Gpu : Drawing::Software;
}

bool GraphicsDevicePresent() {
#ifdef __linux__
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}

namespace {

// Draws `list` with SDL's software renderer on a fresh surface of the given format (the window
// icon: a transparent image, which the painter does not make).
SurfacePtr RenderOffscreen(const DrawList& list, int w, int h, Uint32 format, SDL_Color clear,
                           std::string& error) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  if (!surface) {
    error = std::string("cannot make a surface: ") + SDL_GetError();
    return nullptr;
  }
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  if (!renderer) {
    error = std::string("cannot make the software renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer.get(), clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer.get());
  {
    DrawListRenderer draw(renderer.get(), 64);
    draw.Draw(list, Viewport{0, 0, w, h});
  }
  SDL_RenderPresent(renderer.get());
  return surface;
}

// The window icon, drawn from the game's own icon sprite.
void SetIcon(SDL_Window* window, Engine& engine) {
  const SpriteRecipe* recipe = engine.Sprites().Find(art::sprite::kAppIcon);
  if (!recipe) return;
  constexpr int kSize = 64;
  DrawList list;
  Painter p(list, {kSize * 0.5f, kSize * 0.5f}, {kSize, kSize}, 0, Color{}, 0, 0);
  (*recipe)(p);
  std::string error;
  SurfacePtr icon =
      RenderOffscreen(list, kSize, kSize, SDL_PIXELFORMAT_RGBA32, SDL_Color{0, 0, 0, 0}, error);
  if (icon) SDL_SetWindowIcon(window, icon.get());
}

int DisplayHz(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) return mode.refresh_rate;
  return 0;
}

}  // namespace

FullscreenToggle::FullscreenToggle(SDL_Window* window, bool fullscreen, int windowedW,
                                   int windowedH)
    : window_(window), fullscreen_(fullscreen), w_(windowedW), h_(windowedH) {}

bool FullscreenToggle::Toggle() {
  if (!window_) return false;
  if (!fullscreen_) {
    SDL_GetWindowSize(window_, &w_, &h_);
    SDL_GetWindowPosition(window_, &x_, &y_);
    placed_ = true;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    fullscreen_ = true;
    return true;
  }
  if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
  fullscreen_ = false;
  if (w_ > 0 && h_ > 0) SDL_SetWindowSize(window_, w_, h_);
  if (placed_) {
    SDL_SetWindowPosition(window_, x_, y_);
  } else {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return true;
}

bool RenderToRgb(const DrawList& list, int w, int h, std::vector<uint8_t>& rgb,
                 std::string& error) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    error = "bad screen size " + std::to_string(w) + "x" + std::to_string(h);
    return false;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  {
    SoftwarePainter painter(64);
    painter.Draw(list, {pixels.data(), w, h, w}, Viewport{0, 0, w, h});
  }
  rgb.resize(pixels.size() * 3);
  // Each pixel is 0x00RRGGBB.
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t px = pixels[i];
    rgb[3 * i] = static_cast<uint8_t>(px >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(px >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(px);
  }
  return true;
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb,
              std::string& error) {
  if (rgb.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 3) {
    error = "the picture does not match its size";
    return false;
  }
#ifdef TROVIQUE_HAS_STB
  if (stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) == 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
#else
  (void)path;
  error = "no PNG writer is built in";
  return false;
#endif
}

bool Screenshot(Engine& engine, const std::string& path, std::string& error) {
  DrawList list;
  engine.Render(list);
  std::vector<uint8_t> rgb;
  const int w = engine.ScreenWidth(), h = engine.ScreenHeight();
  return RenderToRgb(list, w, h, rgb, error) && WritePng(path, w, h, rgb, error);
}

void SceneTextImages(Engine& engine, std::vector<TextImage>& out) {
  out.clear();
  const Scene* scene = engine.ActiveScene();
  if (!scene) return;
  const float scale = UiRect::CanvasScale(engine.ScreenWidth(), engine.ScreenHeight());
  for (const auto& o : scene->Objects()) {
    const auto* label = o->GetComponent<Label>();
    if (!label) continue;
    // A label that takes its text from a phrase gets it only once it is first shown.
    std::string text = label->text;
    if (const auto* phrase = o->GetComponent<LocalizedLabel>(); phrase && text.empty()) {
      text = phrase->prefix + engine.Loc().Translate(phrase->phrase) + phrase->suffix;
    }
    if (text.empty()) continue;
    out.push_back(
        {std::move(text), static_cast<int>(std::lround(label->size * scale)), label->bold});
  }
}

void DrawMark(DrawList& list, const std::string& text, int w, int h) {
  // A thin tag on the top edge, centred: above the menu's and the level's top rows, which keep
  // clear of the screen's edge. Sized by the height, as the game's text; pixels run up.
  const float size = static_cast<float>(h) * 0.016f;
  const float halfW = size * 0.3f * static_cast<float>(text.size()) + size * 0.6f;
  const Vec2 c{static_cast<float>(w) * 0.5f, static_cast<float>(h) - size * 0.9f};
  list.RoundedBox(c, {halfW, size * 0.65f}, size * 0.5f, Color{0, 0, 0, 0.6f});
  list.Text(text, c, size, Color{1, 0.85f, 0.3f, 1});
}

namespace {

// The game's pulses as rumble on every gamepad plugged in: the hit on both motors, the coin on
// the light one only.
class PadRumble : public Haptics {
 public:
  explicit PadRumble(const std::vector<SDL_GameController*>& pads) : pads_(pads) {}
  void Play(Pulse pulse) override {
    const PulseShape shape = ShapeOf(pulse);
    const auto strength = static_cast<Uint16>(shape.strength * 0xffff);
    const Uint16 low = pulse == Pulse::Hit ? strength : 0;
    for (SDL_GameController* pad : pads_) {
      SDL_GameControllerRumble(pad, low, strength, static_cast<Uint32>(shape.milliseconds));
    }
  }

 private:
  const std::vector<SDL_GameController*>& pads_;
};

}  // namespace

int RunWindow(Engine& engine, const WindowOptions& options) {
  // A left-button drag arrives as finger events, the one way touches come in (see sdl_input.h).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const Drawing drawing = ChooseDrawing(options.drawing, GraphicsDevicePresent());
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine.GetLog().Error(std::string("Cannot open a window: ") + SDL_GetError());
    return 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int windowW = std::max(90, options.width), windowH = std::max(160, options.height);
  SDL_Window* window = SDL_CreateWindow("Trovique", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        windowW, windowH, flags);
  if (!window) {
    engine.GetLog().Error(std::string("Cannot open a window: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(window, 180, 320);
  std::unique_ptr<Screen> screen;
  if (drawing == Drawing::Gpu) {
    if (SDL_Renderer* r =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
      screen = std::make_unique<GpuScreen>(r);
    } else {
      engine.GetLog().Warning(std::string("No GPU renderer (") + SDL_GetError() +
                              "); drawing in software");
    }
  }
  if (!screen) {
    // The painter's window surface is plain memory shown by the window system; without this
    // SDL would carry it to the screen through a GL renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = 0, h = 0;
    auto software = std::make_unique<SoftwareScreen>(window);
    if (!software->DrawableSize(w, h)) {
      engine.GetLog().Error(std::string("Cannot draw in the window: ") + SDL_GetError());
      SDL_DestroyWindow(window);
      SDL_Quit();
      return 1;
    }
    screen = std::move(software);
  }
  SetIcon(window, engine);

  int code = 0;
  {
    AudioDevice audio(engine.GetLog(), AudioDevice::Opening::InBackground, &engine.Clips());
    InputTranslator input;
    DrawList list;
    FramePacer pacer(screen->Vsync());
    PreciseSleeps();
    std::vector<SDL_GameController*> pads;
    engine.SetService<Haptics>(std::make_shared<PadRumble>(pads));
    FullscreenToggle fullscreen(window, options.fullscreen, windowW, windowH);
    Viewport vp{0, 0, engine.ScreenWidth(), engine.ScreenHeight()};
    std::vector<TextImage> toPrepare;
    size_t prepared = 0;
    bool firstFrame = true;
    double lastStart = 0;
    bool running = true;
    while (running) {
      pacer.SetRates(engine.Time().targetFrameRate, DisplayHz(window));
      // The frame's input is read as late as its work allows: the work is over just before the
      // present's deadline.
      SleepUntil(pacer.WorkStart(SteadySeconds()));
      const double start = SteadySeconds();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
          if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads.push_back(pad);
          }
        } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
          SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
          if (pad) {
            pads.erase(std::remove(pads.begin(), pads.end(), pad), pads.end());
            SDL_GameControllerClose(pad);
          }
        }
        switch (input.Handle(e)) {
          case WindowAction::Quit:
            running = false;
            break;
          case WindowAction::ToggleFullscreen:
            if (!fullscreen.Toggle()) {
              engine.GetLog().Warning(std::string("Cannot switch full screen: ") + SDL_GetError());
            }
            break;
          case WindowAction::None:
            break;
        }
      }
      if (!running) break;

      // The drawable in real pixels (HiDPI), and the portrait column the game sees of it.
      // A minimised window keeps the last layout and is not drawn.
      int dw = 0, dh = 0;
      const bool hidden =
          (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0 || !screen->DrawableSize(dw, dh);
      bool resized = false;
      if (!hidden) {
        vp = FitPortrait(dw, dh);
        if (!options.screenFromHook &&
            (vp.w != engine.ScreenWidth() || vp.h != engine.ScreenHeight())) {
          engine.SetScreenSize(vp.w, vp.h);
          resized = true;
        }
        input.SetLayout(vp, dw, dh);
      }

      // The time the frame will be on screen for; hidden, the time since the last frame.
      double dt = ClampFrameTime(hidden ? (lastStart > 0 ? start - lastStart : 0)
                                        : pacer.BeginFrame(start));
      lastStart = start;
      FrameInput frame = input.TakeFrame();
      if (options.frameHook && !options.frameHook(frame, dt)) break;
      engine.RunFrame(frame, dt);
      // The first scene comes without a change of scene.
      bool sceneChanged = resized || firstFrame;
      firstFrame = false;
      for (const AudioCommand& cmd : engine.PendingAudio()) {
        sceneChanged = sceneChanged || cmd.op == AudioOp::SceneChanged;
      }
      audio.Process(engine.PendingAudio());
      engine.ClearAudio();

      if (engine.App().QuitRequested()) break;
      if (hidden) {
        pacer.Unseen(start);
        SDL_Delay(16);  // no vsync to wait for while nothing is shown
        continue;
      }
      engine.Render(list);
      if (!options.mark.empty()) DrawMark(list, options.mark, vp.w, vp.h);
      screen->Draw(list, vp, dw, dh);
      pacer.WorkDone(start, SteadySeconds());
      // A new scene's texts, shown or not yet (the market's), are made in the time the frames
      // leave before their deadlines, so a panel opened later shows without making any.
      if (sceneChanged) {
        SceneTextImages(engine, toPrepare);
        // Never so many that the texts on screen would be pushed out of the cache.
        toPrepare.resize(std::min(toPrepare.size(), TextCache::kDefaultCapacity / 2));
        prepared = 0;
      }
      const double spareUntil = pacer.SpareUntil(start);
      while (prepared < toPrepare.size() && SteadySeconds() < spareUntil) {
        const TextImage& t = toPrepare[prepared++];
        screen->PrepareText(t.text, t.pixelSize, t.bold);
      }
      SleepUntil(pacer.Deadline(SteadySeconds()));
      screen->Present();
      pacer.Presented(SteadySeconds());
    }
    // The player sees the game go at once; closing the sound device waits for its thread to
    // drain a buffer or two, and that happens out of sight.
    SDL_HideWindow(window);
    engine.SetService<Haptics>(std::shared_ptr<Haptics>());
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  }
  screen.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}

}  // namespace platform::sdl
