#pragma once
// Running without a window: fixed 1/60 s frames and the drive protocol.
//
// The drive protocol: JSON lines in, one command each; every command gets exactly one JSON line
// back, {"ok":true,...} or {"ok":false,"error":"..."}. Blank lines are no commands and get no
// reply. Input given by "key" and "touch" goes into the next frame that runs; "tap", "swipe",
// "press", "slider", "dropdown" and "load" run the frames they need themselves.
// Tested in tests/headless/drive_test.cpp.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace platform::headless {

inline constexpr double kFrameTime = 1.0 / 60.0;
// One command runs at most this many frames (an hour of play), so a typo cannot hang a run.
inline constexpr long long kMaxFramesPerCommand = 60LL * 60 * 60;

// Renders the engine's current frame to a PNG; false with `error` when it could not.
using ScreenshotFn =
    std::function<bool(Engine& engine, const std::string& path, std::string& error)>;

// Sees what a driven run does, for a recording: every frame's input just before the frame runs,
// and the commands that change the game other than through input ("set", "load", "slider",
// "dropdown") before they take effect.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void BeforeFrame(const FrameInput& input) = 0;
  virtual void Command(const nlohmann::json& command) = 0;
};

class Driver {
 public:
  explicit Driver(Engine& engine);

  void SetObserver(RunObserver* observer) { observer_ = observer; }

  // Without one, "screenshot" answers that no renderer is built in.
  void SetScreenshot(ScreenshotFn fn) { screenshot_ = std::move(fn); }

  // Runs one frame of kFrameTime with the input queued for it.
  void Frame();
  void Frames(long long n);
  // The input the next frame gets, for drivers that play without commands.
  FrameInput& NextInput() { return next_; }

  // One command line in, its reply out (one line of JSON, no newline).
  std::string Execute(std::string_view line);
  nlohmann::json Execute(const nlohmann::json& command);

  // Answers every line of `in` on `out` until the input ends. Exit code: 0.
  int RunScript(std::istream& in, std::ostream& out);

 private:
  nlohmann::json Dispatch(const std::string& cmd, const nlohmann::json& c);
  nlohmann::json Press(const nlohmann::json& c);
  nlohmann::json MoveSlider(const nlohmann::json& c);
  nlohmann::json MoveDropdown(const nlohmann::json& c);
  nlohmann::json Inspect(const nlohmann::json& c);
  nlohmann::json Touch(const nlohmann::json& c);
  nlohmann::json Gesture(Vec2 from, Vec2 to, int moves);

  Engine& engine_;
  FrameInput next_;
  ScreenshotFn screenshot_;
  RunObserver* observer_ = nullptr;
};

}  // namespace platform::headless
