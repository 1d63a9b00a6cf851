#pragma once
// Recording a run from its inputs, and playing it back frame for frame.
//
// A recording is a small text file: a header (format, game version and a fingerprint of the data
// built in, seed, screen size, language, advert mode and the store as it stood), then one line per
// input event with the frame it came in, the frame count, and a check over everything before it. A
// run is deterministic under its seed at fixed 1/60 s frames, so the inputs are all a replay needs.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace app {

inline constexpr int kRecordingFormat = 1;
// The game's version: a recording plays back only on the version that made it.
const char* GameVersion();

struct Recording {
  uint64_t seed = 0;
  int screenW = 0, screenH = 0;
  std::string language;                             // the system language the game saw
  std::string ads;                                  // the advert mode
  nlohmann::json store = nlohmann::json::object();  // key: {"int": n} or {"float": x}

  enum class Kind { Key, Touch, Focus, Screen, Command };
  struct Event {
    uint64_t frame = 0;  // the event comes before this frame runs (0: the first)
    Kind kind = Kind::Key;
    platform::Key key = platform::Key::Count;
    platform::Touch touch;
    bool focusLost = false;
    int w = 0, h = 0;
    nlohmann::json command;
  };
  std::vector<Event> events;  // by frame
  uint64_t frames = 0;        // frames the run lasted
};

// Reads a recording. False with a message for the player when the file cannot be read, is not
// a recording, was made by another version, or is damaged.
bool ReadRecording(const std::string& path, Recording& out, std::string& error);

// Writes a recording while a run goes on. Frames run at 1/60 s while recording (the window too),
// so that a replay can repeat them.
class Recorder : public platform::headless::RunObserver {
 public:
  // Opens `path` and writes the header: the engine is seeded with `seed` here, and the store is
  // taken as it stands. Call just before the first scene loads.
  bool Begin(const std::string& path, platform::Engine& engine, uint64_t seed,
             const std::string& ads, std::string& error);
  void BeforeFrame(const platform::FrameInput& input) override;
  void Command(const nlohmann::json& command) override;
  // Writes the frame count and the check, and closes the file.
  bool Finish(std::string& error);
  bool Recording() const { return engine_ != nullptr; }
  uint64_t Frames() const { return frames_; }

 private:
  void Line(const std::string& text);
  platform::Engine* engine_ = nullptr;
  std::string path_;
  std::ofstream file_;
  uint64_t check_ = 0;
  uint64_t frames_ = 0;
  int w_ = 0, h_ = 0;
};

// Plays a recording back into an engine made with its language, adverts and screen size.
class Replayer {
 public:
  Replayer(platform::Engine& engine, const Recording& recording) : engine_(engine), r_(recording) {}
  // Puts the engine where the recording began: its seed, its store, its screen size. Call just
  // before the first scene loads.
  void Start();
  bool Done() const { return frame_ >= r_.frames; }
  uint64_t Frame() const { return frame_; }
  // Carries out what came before the next frame (store changes, scene loads, screen size) and
  // gives that frame's input.
  platform::FrameInput Next();

 private:
  void Apply(const nlohmann::json& command);
  platform::Engine& engine_;
  const Recording& r_;
  size_t next_ = 0;
  uint64_t frame_ = 0;
};

// A window's hooks (called before every frame with its input and time; false ends the run):
// while recording, frames of 1/60 s with every frame's input noted; while replaying, the
// recording's input in place of the window's, at 1/60 s a frame, until it ends.
using FrameHook = std::function<bool(platform::FrameInput& input, double& dt)>;
FrameHook RecordingHook(Recorder& recorder);
FrameHook ReplayHook(Replayer& replay);

// Plays the rest of the recording headless at full speed. Exit code.
int ReplayHeadless(platform::Engine& engine, Replayer& replay);

// The program's --replay: starts the recording on the engine (made with its language, adverts
// and screen size) from the menu, plays it in a window at real speed with a "replay" mark or
// headless at full speed, says how far it got on `out`, and writes the last frame to
// `screenshot` when one is named. Exit code.
int RunReplay(platform::Engine& engine, const Recording& recording, bool window,
              const std::string& screenshot, std::ostream& out);

}  // namespace app
