// A recording played back in a real window (SDL's dummy video driver), at real speed and with
// its mark: it ends where the recorded run ended, frame for frame.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/setup.h"
#include "platform/headless/headless.h"
#include "platform/sdl/sdl_frontend.h"
#include "scenes/levels_scene.h"

namespace {

namespace fs = std::filesystem;

// The recorded and the replaying engine are both built from these options, so the language, the
// screen size and the adverts can't differ between the two runs or from machine to machine.
app::SetupOptions Quiet() {
  app::SetupOptions o;
  o.echoLog = false;
  o.ads = "none";
  o.systemLanguage = "en";
  o.screenW = 270;
  o.screenH = 480;
  return o;
}

// Paints the engine's present state without running a frame. The list is fresh from the engine, so
// a mark that the window adds is not part of the comparison.
std::vector<uint8_t> Picture(platform::Engine& e) {
  platform::DrawList list;
  e.Render(list);
  std::vector<uint8_t> rgb;
  std::string error;
  EXPECT_TRUE(platform::sdl::RenderToRgb(list, e.ScreenWidth(), e.ScreenHeight(), rgb, error));
  return rgb;
}

TEST(WindowReplay, EndsWhereTheRecordedRunEnded) {
  // The process id keeps test processes running side by side from writing the same file.
  const std::string path =
      (fs::temp_directory_path() / ("trovique-window-" + std::to_string(::getpid()) + ".rec"))
          .string();
  std::string error;
  uint64_t frames = 0;
  std::vector<uint8_t> picture;
  int volume = 0;
  {
    auto run = app::MakeEngine(Quiet());
    app::Recorder recorder;
    // Recording begins before the menu is loaded, and the replay below keeps the same order:
    // Start(), then LoadSceneNow().
    ASSERT_TRUE(recorder.Begin(path, *run, 11, "none", error)) << error;
    ASSERT_TRUE(run->LoadSceneNow(scenes::kMenuScene));
    platform::headless::Driver d(*run);
    d.SetObserver(&recorder);
    d.Frames(30);
    for (const char* line :
         {R"({"cmd":"press","object":"MenuToOptionsButton"})", R"({"cmd":"wait","seconds":3})",
          R"({"cmd":"slider","object":"MusicSlider","value":0.5})"}) {
      const std::string reply = d.Execute(std::string_view(line));
      // Searching backwards from position 0 can only match at the start, so this asks whether the
      // reply begins with the success marker.
      ASSERT_EQ(reply.rfind("{\"ok\":true", 0), 0u) << line << ": " << reply;
    }
    ASSERT_TRUE(recorder.Finish(error)) << error;
    frames = run->Time().frameCount;
    picture = Picture(*run);
    // Rounded to a whole percentage, so a stored 0.5 becomes 50. A setting that was never stored
    // gives -99, which no real volume can.
    volume = static_cast<int>(run->Store().GetFloat("MusicVolume", -1) * 100 + 0.5f);
  }

  app::Recording rec;
  ASSERT_TRUE(app::ReadRecording(path, rec, error)) << error;
  auto engine = app::MakeEngine(Quiet());
  app::Replayer replay(*engine, rec);
  replay.Start();
  ASSERT_TRUE(engine->LoadSceneNow(scenes::kMenuScene));
  platform::sdl::WindowOptions wo;
  wo.width = rec.screenW;
  wo.height = rec.screenH;
  wo.drawing = platform::sdl::Drawing::Software;
  wo.screenFromHook = true;
  wo.mark = "replay";
  int hooked = 0;
  // Wraps the replay hook to count the calls that let a frame run. The final call that returns
  // false is not counted, so the total can be compared with the recorded frame count.
  wo.frameHook = [&, hook = app::ReplayHook(replay)](platform::FrameInput& in, double& dt) {
    const bool going = hook(in, dt);
    hooked += going ? 1 : 0;
    return going;
  };
  ASSERT_EQ(platform::sdl::RunWindow(*engine, wo), 0);
  EXPECT_EQ(static_cast<uint64_t>(hooked), frames);
  EXPECT_EQ(engine->Time().frameCount, frames);
  EXPECT_EQ(static_cast<int>(engine->Store().GetFloat("MusicVolume", -1) * 100 + 0.5f), volume);
  // Comparing inside EXPECT_TRUE makes a failure print the short message instead of picture bytes.
  EXPECT_TRUE(Picture(*engine) == picture) << "the last frames differ";
  fs::remove(path);
}

// The other way round: a run in the window, with keys and a tap from SDL's event queue, replays
// headless to the same end.
TEST(WindowRecording, ReplaysHeadlessToTheSameEnd) {
  const std::string path =
      (fs::temp_directory_path() / ("trovique-window-rec-" + std::to_string(::getpid()) + ".rec"))
          .string();
  std::string error;
  uint64_t frames = 0;
  std::vector<uint8_t> picture;
  std::string scene;
  {
    auto run = app::MakeEngine(Quiet());
    app::Recorder recorder;
    ASSERT_TRUE(recorder.Begin(path, *run, 21, "none", error)) << error;
    ASSERT_TRUE(run->LoadSceneNow(scenes::kMenuScene));
    platform::sdl::WindowOptions wo;
    wo.width = 270;
    wo.height = 480;
    wo.drawing = platform::sdl::Drawing::Software;
    int frame = 0;
    // What a player does, put in SDL's queue for the frames to come.
    const auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    // The counter goes up first, so the first call is frame 1. Events go through SDL's queue
    // rather than into the frame input, so the window's own event handling is tested and the
    // recorder hears what it made of them.
    wo.frameHook = [&, hook = app::RecordingHook(recorder)](platform::FrameInput& in, double& dt) {
      ++frame;
      SDL_Event e{};
      if (frame == 20 || frame == 50) {
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = frame == 20 ? SDLK_RIGHT : SDLK_ESCAPE;
        e.key.keysym.scancode = frame == 20 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_ESCAPE;
        push(e);
      } else if (frame == 35 || frame == 37) {
        // The finger goes down in call 35 and up in call 37, leaving a frame between in which it
        // is held. SDL gives finger positions as fractions of the window from the top left, so y =
        // 0.62 is about 298 of 480 pixels down.
        e.type = frame == 35 ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.62f;
        push(e);
      } else if (frame == 90) {
        // The run ends through a quit event, as when a player closes the window. The frame count
        // is then read from the engine, not assumed to be 90.
        e.type = SDL_QUIT;
        push(e);
      }
      return hook(in, dt);
    };
    ASSERT_EQ(platform::sdl::RunWindow(*run, wo), 0);
    ASSERT_TRUE(recorder.Finish(error)) << error;
    frames = run->Time().frameCount;
    picture = Picture(*run);
    scene = run->ActiveSceneName();
  }

  app::Recording rec;
  ASSERT_TRUE(app::ReadRecording(path, rec, error)) << error;
  int keys = 0, touches = 0;
  // Makes sure the input really reached the file. Without this, two runs in which nothing was
  // pressed could agree and pass.
  for (const auto& e : rec.events) {
    keys += e.kind == app::Recording::Kind::Key ? 1 : 0;
    touches += e.kind == app::Recording::Kind::Touch ? 1 : 0;
  }
  EXPECT_EQ(keys, 2);
  EXPECT_GE(touches, 2);  // the tap: down, held, up
  app::SetupOptions o = Quiet();
  // The language comes from the recording, as it must for a recording made under other settings.
  o.systemLanguage = rec.language;
  auto engine = app::MakeEngine(o);
  app::Replayer replay(*engine, rec);
  replay.Start();
  ASSERT_TRUE(engine->LoadSceneNow(scenes::kMenuScene));
  EXPECT_EQ(app::ReplayHeadless(*engine, replay), 0);
  EXPECT_EQ(engine->Time().frameCount, frames);
  EXPECT_EQ(engine->ActiveSceneName(), scene);
  EXPECT_TRUE(Picture(*engine) == picture) << "the last frames differ";
  fs::remove(path);
}

TEST(WindowReplay, TheMarkIsSmallAndOnTheTopEdge) {
  platform::DrawList list;
  platform::sdl::DrawMark(list, "replay", 540, 960);
  bool text = false;
  for (const platform::DrawCommand& c : list.Commands()) {
    // The mark may hold other shapes, and only its text is measured. For 960 rows the text's
    // centre must lie above 931.2 and its size stay below 28.8.
    if (c.kind != platform::DrawKind::Text) continue;
    text = true;
    EXPECT_EQ(list.TextOf(c), "replay");
    EXPECT_FLOAT_EQ(c.center.x, 270);    // centred
    EXPECT_GT(c.center.y, 960 * 0.97f);  // on the top edge (pixels run up)
    EXPECT_LT(c.size, 960 * 0.03f);      // small
  }
  // Without this, a list with no text at all would pass, since the loop would check nothing.
  EXPECT_TRUE(text);
}

}  // namespace
