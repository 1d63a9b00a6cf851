/*
 * Writes a run's inputs to a text file, reads such a file back with strict checks, and feeds it
 * into an engine again. Recorder sends its lines through one function that also hashes them;
 * ReadRecording repeats that hash and refuses a file that differs. Replayer then walks the events
 * with a cursor and a frame counter, which must advance together, one Next per engine frame.
 * Writer and reader share the phase names, the hash and the line layout, so a change to one side
 * needs the same change on the other.
 */
#include "app/replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/ui.h"

#include "scenes/levels_scene.h"

// The window and the screenshots come with the desktop front end when SDL is built in.
#if defined(TROVIQUE_HAS_SDL)
#include "platform/sdl/sdl_frontend.h"
#endif

#ifndef TROVIQUE_VERSION
// Builds that leave this undefined all report "unknown", so between them the version test passes
// and the asset fingerprint alone tells them apart.
#define TROVIQUE_VERSION "unknown"
#endif

namespace app {

using nlohmann::json;
using platform::FrameInput;
using platform::Key;
using platform::TouchPhase;

namespace {

constexpr const char* kMagic = "trovique-recording";
// Key::Count is both the number of keys and, when reading, the answer for a name that matches
// none.
constexpr int kKeys = static_cast<int>(Key::Count);

// FNV-1a over the bytes of every line before the check, newlines included.
uint64_t Fnv(uint64_t h, const std::string& s) {
  // Zero means nothing has been hashed yet, so a caller can start from a plain 0 and pass each
  // result back in to continue the same hash.
  if (h == 0) h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Indexed by the numeric value of TouchPhase when writing and cast back from the index when
// reading, so the order must follow that enum and the reader's loop bound must follow this length.
const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};

std::string Number(float f) {
  char b[32];
  // Nine significant digits are enough to tell any two floats apart: 0.1f is written as
  // 0.100000001 and parses to the same bits.
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(f));  // a float comes back exactly
  return b;
}

// The data built into the game (the level tunings, the phrases): a recording made with other
// data would play differently under the same version number.
std::string AssetsFingerprint() {
  // Names are hashed along with contents, so renaming an asset changes the fingerprint too. The
  // result also depends on the order in which the names are listed.
  uint64_t h = 0;
  for (std::string_view name : platform::AssetNames("")) {
    h = Fnv(h, std::string(name));
    if (auto data = platform::Asset(name)) h = Fnv(h, std::string(*data));
  }
  char b[32];
  std::snprintf(b, sizeof b, "assets-%016" PRIx64, h);
  return b;
}

}  // namespace

// The text must hold no spaces: the reader takes the version and the fingerprint as two words
// separated by whitespace.
const char* GameVersion() {
  return TROVIQUE_VERSION;
}

// ---- Recording ---------------------------------------------------------------------------------

bool Recorder::Begin(const std::string& path, platform::Engine& engine, uint64_t seed,
                     const std::string& ads, std::string& error) {
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) {
    error = "cannot write the recording '" + path + "'";
    return false;
  }
  path_ = path;
  // A set engine_ is what marks recording as under way. It is set after the file has opened, so
  // after a failed first Begin the calls to BeforeFrame and Command do nothing.
  engine_ = &engine;
  engine.GetRandom().Seed(seed);
  w_ = engine.ScreenWidth();
  h_ = engine.ScreenHeight();
  // Each value keeps its type as a tag, for example {"int": 3}, so that the replay can put it back
  // with the matching setter.
  json store = json::object();
  for (const auto& [key, v] : engine.Store().Values()) {
    store[key] =
        v.type == platform::StoredValue::Type::Int ? json{{"int", v.i}} : json{{"float", v.f}};
  }
  // The reader expects this line first and the game line second; it recognises the remaining
  // header lines by their first word.
  Line(std::string(kMagic) + " " + std::to_string(kRecordingFormat));
  Line(std::string("game ") + GameVersion() + " " + AssetsFingerprint());
  Line("seed " + std::to_string(seed));
  Line("screen " + std::to_string(w_) + "x" + std::to_string(h_));
  Line("language " + engine.App().SystemLanguage());
  Line("ads " + ads);
  Line("store " + store.dump());
  return true;
}

void Recorder::Line(const std::string& text) {
  const std::string line = text + "\n";
  // The newline is part of the hash, and the file is opened in binary mode so that the bytes on
  // disk are the bytes hashed here.
  check_ = Fnv(check_, line);
  file_ << line;
}

void Recorder::BeforeFrame(const FrameInput& in) {
  if (!engine_) return;
  const std::string f = std::to_string(frames_);
  // The size is written when it differs from the last one noted. Going from 1080x1920 to 540x960
  // before frame 30 gives one line, "s 30 540x960", and nothing more until the next change.
  if (engine_->ScreenWidth() != w_ || engine_->ScreenHeight() != h_) {
    w_ = engine_->ScreenWidth();
    h_ = engine_->ScreenHeight();
    Line("s " + f + " " + std::to_string(w_) + "x" + std::to_string(h_));
  }
  for (int k = 0; k < kKeys; ++k) {
    if (in.keysDown[static_cast<size_t>(k)]) {
      Line("k " + f + " " + platform::KeyName(static_cast<Key>(k)));
    }
  }
  for (int i = 0; i < in.touchCount; ++i) {
    const platform::Touch& t = in.touches[static_cast<size_t>(i)];
    Line("t " + f + " " + std::to_string(t.id) + " " + kPhases[static_cast<int>(t.phase)] + " " +
         Number(t.position.x) + " " + Number(t.position.y));
  }
  if (in.focusLost) Line("f " + f + " lost");
  if (in.focusGained) Line("f " + f + " gained");
  // Counted up after the events are written, so the first frame's events carry 0. Frames without
  // input leave no line, which is why the total has to be stored at the end.
  ++frames_;
}

void Recorder::Command(const json& command) {
  // The number is that of the next frame to run: a command given after frames 0 to 4 is written
  // with 5. dump() without indentation stays on one line, as the format needs.
  if (engine_) Line("c " + std::to_string(frames_) + " " + command.dump());
}

bool Recorder::Finish(std::string& error) {
  if (!engine_) return true;
  Line("end " + std::to_string(frames_));
  char check[40];
  // The check is written directly, not through Line, because it cannot be part of its own hash.
  // The end line before it is covered.
  std::snprintf(check, sizeof check, "check %016" PRIx64 "\n", check_);
  file_ << check;
  file_.close();
  engine_ = nullptr;
  // Stream errors stay set, so this one test after close() also catches a write that failed many
  // frames earlier.
  if (!file_) {
    error = "cannot write the recording '" + path_ + "'";
    return false;
  }
  return true;
}

// ---- Reading -----------------------------------------------------------------------------------

bool ReadRecording(const std::string& path, Recording& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the recording '" + path + "'";
    return false;
  }
  const std::string name = "'" + path + "'";
  auto damaged = [&](size_t line, const std::string& what) {
    error = name + " is damaged (line " + std::to_string(line) + ": " + what +
            "); it cannot be replayed";
    return false;
  };
  // Filled while reading, so after a false return it may hold part of a recording and must not be
  // used.
  out = Recording{};
  std::string line;
  uint64_t check = 0;
  size_t n = 0;
  bool ended = false, checked = false;
  int have = 0;  // header lines read
  while (std::getline(in, line)) {
    ++n;
    if (checked) return damaged(n, "text after the check");
    // Handled before the line is added to the hash, matching the writer. The comparison is of
    // text: 16 lower-case hex digits with leading zeros.
    if (line.rfind("check ", 0) == 0) {
      char want[40];
      std::snprintf(want, sizeof want, "%016" PRIx64, check);
      if (!ended) return damaged(n, "the check comes before the end");
      if (line.substr(6) != want) {
        error = name + " is damaged (its check does not match its contents); it cannot be replayed";
        return false;
      }
      checked = true;
      continue;
    }
    // getline removed the newline, so it is put back for the hash. A carriage return stays in the
    // line, so a file converted to CRLF endings fails the check.
    check = Fnv(check, line + "\n");
    std::istringstream s(line);
    std::string word;
    s >> word;
    // The first two lines are judged by position, before anything else is interpreted, so that a
    // recording from another format or version gets its own message instead of being called
    // damaged.
    if (n == 1) {
      int format = 0;
      if (word != kMagic || !(s >> format)) {
        error = name + " is not a Trovique recording";
        return false;
      }
      if (format != kRecordingFormat) {
        error = name + " is a recording of format " + std::to_string(format) +
                "; this game reads format " + std::to_string(kRecordingFormat) +
                " only, so it cannot be replayed";
        return false;
      }
      continue;
    }
    if (n == 2) {
      std::string version, assets;
      if (word != "game" || !(s >> version)) return damaged(n, "no game version");
      s >> assets;
      if (version != GameVersion()) {
        error = name + " was recorded by Trovique " + version + "; this is Trovique " +
                GameVersion() + ", which would play it differently, so it cannot be replayed";
        return false;
      }
      if (assets != AssetsFingerprint()) {
        error = name + " was recorded with other game data (the files under assets/, such as " +
                "the level tunings, differ); it would play differently, so it cannot be replayed";
        return false;
      }
      ++have;
      continue;
    }
    if (ended) return damaged(n, "an event after the end");
    if (word == "seed") {
      if (!(s >> out.seed)) return damaged(n, "a bad seed");
      ++have;
    } else if (word == "screen") {
      std::string size;
      s >> size;
      if (std::sscanf(size.c_str(), "%dx%d", &out.screenW, &out.screenH) != 2 || out.screenW < 1 ||
          out.screenH < 1 || out.screenW > 16384 || out.screenH > 16384) {
        return damaged(n, "a bad screen size");
      }
      ++have;
    } else if (word == "language") {
      s >> out.language;
      ++have;
    } else if (word == "ads") {
      s >> out.ads;
      ++have;
    } else if (word == "store") {
      std::string rest;
      std::getline(s, rest);
      // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
      // so fails the next test.
      out.store = json::parse(rest, nullptr, false);
      if (!out.store.is_object()) return damaged(n, "a bad store");
      ++have;
    } else if (word == "end") {
      if (!(s >> out.frames)) return damaged(n, "a bad frame count");
      ended = true;
    } else {
      Recording::Event e;
      if (!(s >> e.frame)) return damaged(n, "an event without its frame");
      // Equal frames are allowed, going back is not. Next compares just the event at its cursor
      // with the current frame, so an event out of order would never match and would block those
      // after it.
      if (!out.events.empty() && e.frame < out.events.back().frame) {
        return damaged(n, "events out of order");
      }
      if (word == "k") {
        std::string key;
        s >> key;
        e.kind = Recording::Kind::Key;
        e.key = platform::KeyFromName(key.c_str());
        if (e.key == Key::Count) return damaged(n, "an unknown key");
      } else if (word == "t") {
        std::string phase;
        e.kind = Recording::Kind::Touch;
        if (!(s >> e.touch.id >> phase >> e.touch.position.x >> e.touch.position.y)) {
          return damaged(n, "a bad touch");
        }
        int p = -1;
        for (int i = 0; i < 5; ++i) {
          if (phase == kPhases[i]) p = i;
        }
        if (p < 0) return damaged(n, "a bad touch phase");
        e.touch.phase = static_cast<TouchPhase>(p);
      } else if (word == "f") {
        std::string what;
        s >> what;
        if (what != "lost" && what != "gained") return damaged(n, "a bad focus change");
        e.kind = Recording::Kind::Focus;
        e.focusLost = what == "lost";
      } else if (word == "s") {
        std::string size;
        s >> size;
        e.kind = Recording::Kind::Screen;
        if (std::sscanf(size.c_str(), "%dx%d", &e.w, &e.h) != 2 || e.w < 1 || e.h < 1 ||
            e.w > 16384 || e.h > 16384) {
          return damaged(n, "a bad screen size");
        }
      } else if (word == "c") {
        std::string rest;
        std::getline(s, rest);
        e.kind = Recording::Kind::Command;
        e.command = json::parse(rest, nullptr, false);
        // Apply looks members up with value(), which throws on JSON that is not an object.
        if (!e.command.is_object() || !e.command.contains("cmd")) {
          return damaged(n, "a bad command");
        }
      } else {
        return damaged(n, "an unknown line '" + word + "'");
      }
      out.events.push_back(std::move(e));
    }
  }
  if (n == 0) {
    error = name + " is empty: not a Trovique recording";
    return false;
  }
  // The six are game, seed, screen, language, ads and store; the format line is not counted.
  if (have < 6) return damaged(n, "the header is incomplete");
  if (!checked) {
    error = name + " is damaged (it ends early: the run was cut off); it cannot be replayed";
    return false;
  }
  // A frame equal to the total is accepted: after frames 0 to 2 the total is 3, and a command
  // given then carries 3. Playback is done before it gets there.
  if (!out.events.empty() && out.events.back().frame > out.frames) {
    return damaged(n, "an event after the last frame");
  }
  return true;
}

// ---- Playing back ------------------------------------------------------------------------------

void Replayer::Start() {
  engine_.GetRandom().Seed(r_.seed);
  engine_.SetScreenSize(r_.screenW, r_.screenH);
  auto& store = engine_.Store();
  // Clears keys the engine's store already had, which would otherwise remain beside the recorded
  // ones.
  store.DeleteAll();
  for (const auto& [key, v] : r_.store.items()) {
    if (v.contains("int") && v["int"].is_number_integer()) {
      store.SetInt(key, v["int"].get<int32_t>());
    } else if (v.contains("float") && v["float"].is_number()) {
      store.SetFloat(key, v["float"].get<float>());
    }
  }
}

void Replayer::Apply(const json& c) {
  const std::string cmd = c.value("cmd", "");
  auto& store = engine_.Store();
  if (cmd == "set") {
    const std::string key = c.value("key", "");
    if (c.contains("int")) store.SetInt(key, c["int"].get<int32_t>());
    if (c.contains("float")) store.SetFloat(key, c["float"].get<float>());
  } else if (cmd == "load") {
    engine_.LoadScene(c.value("scene", ""));
  } else if (cmd == "slider" || cmd == "dropdown") {
    platform::Scene* scene = engine_.ActiveScene();
    platform::GameObject* o = scene ? scene->Find(c.value("object", "")) : nullptr;
    if (!o) return;
    // The component must fit the command: "slider" on an object that has just a Dropdown changes
    // nothing, as does a missing scene or object.
    if (auto* s = o->GetComponent<platform::Slider>(); s && cmd == "slider") {
      s->SetValue(c.value("value", 0.0f));
    }
    if (auto* d = o->GetComponent<platform::Dropdown>(); d && cmd == "dropdown") {
      d->SetValue(c.value("value", 0));
    }
  }
}

FrameInput Replayer::Next() {
  FrameInput in;
  const auto& events = r_.events;
  // Takes the current frame's events in file order. Keys, touches and focus gather in the returned
  // input, while resizes and commands act on the engine at once, before the frame runs. With
  // frame_ at 5 and events at 5, 5 and 8, two are taken and the cursor waits on the third.
  while (next_ < events.size() && events[next_].frame == frame_) {
    const Recording::Event& e = events[next_++];
    switch (e.kind) {
      case Recording::Kind::Key:
        in.PressKey(e.key);
        break;
      case Recording::Kind::Touch:
        in.AddTouch(e.touch);
        break;
      case Recording::Kind::Focus:
        (e.focusLost ? in.focusLost : in.focusGained) = true;
        break;
      case Recording::Kind::Screen:
        engine_.SetScreenSize(e.w, e.h);
        break;
      case Recording::Kind::Command:
        Apply(e.command);
        break;
    }
  }
  ++frame_;
  return in;
}

FrameHook RecordingHook(Recorder& recorder) {
  // Holds a reference, so the recorder must outlive the hook. The window's own frame time is
  // overwritten, since a replay repeats the fixed step.
  return [&recorder](FrameInput& in, double& dt) {
    dt = platform::headless::kFrameTime;
    recorder.BeforeFrame(in);
    return true;
  };
}

FrameHook ReplayHook(Replayer& replay) {
  return [&replay](FrameInput& in, double& dt) {
    // Tested before Next, so the frame counter never passes the recorded total through this hook.
    if (replay.Done()) return false;
    in = replay.Next();
    dt = platform::headless::kFrameTime;
    return true;
  };
}

int ReplayHeadless(platform::Engine& engine, Replayer& replay) {
  while (!replay.Done()) {
    const FrameInput in = replay.Next();
    engine.RunFrame(in, platform::headless::kFrameTime);
    engine.ClearAudio();
  }
  return 0;
}

int RunReplay(platform::Engine& engine, const Recording& recording, bool window,
              const std::string& screenshot, std::ostream& out) {
  Replayer replay(engine, recording);
  // Comes before the menu loads, so that the scene starts from the recorded seed, store and screen
  // size.
  replay.Start();
  engine.LoadSceneNow(scenes::kMenuScene);
  int code = 0;
#if defined(TROVIQUE_HAS_SDL)
  if (window) {
    platform::sdl::WindowOptions wo;
    // The window opens at the size the run had once its window was up.
    wo.width = recording.screenW;
    wo.height = recording.screenH;
    // Events are in frame order, so the loop can stop at the first later frame. The last resize at
    // frame 0 wins: a 1080x1920 header followed by "s 0 540x960" opens a 540x960 window.
    for (const auto& e : recording.events) {
      if (e.frame > 0) break;
      if (e.kind == Recording::Kind::Screen) {
        wo.width = e.w;
        wo.height = e.h;
      }
    }
    wo.screenFromHook = true;
    wo.mark = "replay";
    wo.frameHook = ReplayHook(replay);
    code = platform::sdl::RunWindow(engine, wo);
  } else {
    code = ReplayHeadless(engine, replay);
  }
#else
  (void)window;
  code = ReplayHeadless(engine, replay);
#endif
  out << "Replayed " << replay.Frame() << " of " << recording.frames << " frames; scene \""
      << engine.ActiveSceneName() << "\".\n";
  // A failed run keeps its own exit code and takes no screenshot.
  if (code != 0 || screenshot.empty()) return code;
#if defined(TROVIQUE_HAS_SDL)
  std::string error;
  if (!platform::sdl::Screenshot(engine, screenshot, error)) {
    std::cerr << "trovique: screenshot failed: " << error << "\n";
    return 1;
  }
  out << "Wrote " << screenshot << "\n";
  return 0;
#else
  // The replay itself has run by now; the exit code of 1 reports the screenshot that could not be
  // made.
  std::cerr << "trovique: no renderer is built in: screenshots need the desktop front end\n";
  return 1;
#endif
}

}  // namespace app
