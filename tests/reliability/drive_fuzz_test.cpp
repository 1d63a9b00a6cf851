// Drive-protocol fuzz: random and mutated JSON lines against the game (run under ASan and UBSan).
// Every line gets exactly one reply line, a JSON object whose "ok" is true or false.
//
// Short form (./test): 5 000 lines. Long form:
//   TROVIQUE_FUZZ_LINES=200000 build/asan/reliability_tests --gtest_filter='DriveFuzz*'
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/setup.h"
#include "platform/headless/headless.h"
#include "reliability.h"
#include "scenes/levels_scene.h"

namespace {

using nlohmann::json;

// Lines makes a repeatable stream of commands from a seed: well-formed ones, objects with random
// fields, and damaged copies of an earlier line. The test drops blank lines and those TooLong
// finds too costly, and passes the rest to one Driver on one engine, so the game's state carries
// over from line to line. Each reply is parsed and checked for its shape alone; a refusal is
// counted, not treated as a failure.
const char* const kCommands[] = {"frames", "wait",  "key",        "touch",    "tap",
                                 "swipe",  "press", "slider",     "dropdown", "inspect",
                                 "find",   "store", "set",        "log",      "sounds",
                                 "state",  "load",  "screenshot", "bogus",    ""};
// "cmd" is among them, so a random field can replace the command with a number, a null or an
// array.
const char* const kFields[] = {"n",     "seconds", "key",    "phase",   "x",   "y",
                               "from",  "to",      "object", "value",   "tag", "int",
                               "float", "scene",   "path",   "fingers", "cmd"};
// Used as values for any field, so a scene name may land in "phase" or a key name in "object". The
// entry "\xff\xfe" is not UTF-8.
const char* const kNames[] = {"MenuToMarketButton",
                              "MenuToLevelsButton",
                              "MenuToOptionsButton",
                              "MusicSlider",
                              "LanguageDropdown",
                              "Player",
                              "Coins",
                              "Levels",
                              "Menu",
                              "Enemy",
                              "Left",
                              "began",
                              "ended",
                              "Escape",
                              "Panel/Nothing",
                              "",
                              "\xff\xfe",
                              "\u00e9"};

const char* const kKeys[] = {"Escape", "Left", "Right", "Up", "Down", "A", "D", "Space"};
const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
const char* const kButtons[] = {"MenuToMarketButton",
                                "MenuToLevelsButton",
                                "MenuToOptionsButton",
                                "PlayerMovementSpeedBtn",
                                "TriangleShootingPowerBtn",
                                "OptionsToAboutButton",
                                "PauseButton",
                                "ResumeButton",
                                "RetryLevelButton",
                                "NextLevelButton",
                                "FromTut1StartGame"};

// The whole sequence depends on the seed and the order of the draws, so adding or moving a draw
// changes every line after it.
class Lines {
 public:
  explicit Lines(unsigned seed) : random_(seed) {}

  std::string Next() {
    // About a quarter of the lines. The result is not stored in last_, so damage does not build up
    // from line to line. The first call has nothing to damage and falls through.
    if (Chance(4) && !last_.empty()) return Mutate(last_);
    if (Chance(2)) return last_ = WellFormed().dump();
    json c = json::object();
    if (!Chance(20)) c["cmd"] = Pick(kCommands);
    // Zero to three fields; a name drawn twice overwrites itself, so there may be fewer.
    const int fields = static_cast<int>(random_() % 4);
    for (int i = 0; i < fields; ++i) c[Pick(kFields)] = Value();
    // The default handler throws on text that is not UTF-8, which kNames contains; this one puts
    // replacement characters in its place.
    last_ = c.dump(-1, ' ', false, json::error_handler_t::replace);
    return last_;
  }

 private:
  // `oneIn` must be above zero, as it is the divisor. Chance(20) holds about once in 20 calls.
  bool Chance(int oneIn) { return random_() % static_cast<unsigned>(oneIn) == 0; }
  template <size_t N>
  const char* Pick(const char* const (&list)[N]) {
    return list[random_() % N];
  }
  // A command as a driving tool would send it, with values from anywhere on the screen.
  json WellFormed() {
    // The cast comes before the subtraction so that the result can be negative: x runs from -60 to
    // 1139 and y from -60 to 1979.
    const auto x = [&] { return static_cast<int>(random_() % 1200) - 60; };
    const auto y = [&] { return static_cast<int>(random_() % 2040) - 60; };
    switch (random_() % 9) {
      case 0:
        return {{"cmd", "frames"}, {"n", random_() % 40}};
      case 1:
        return {{"cmd", "tap"}, {"x", x()}, {"y", y()}};
      case 2:
        // The JSON library turns a braced list into an object only if every element is a pair
        // starting with a string, so the two coordinates become an array.
        return {{"cmd", "swipe"}, {"from", {x(), y()}}, {"to", {x(), y()}}};
      case 3:
        return {{"cmd", "key"}, {"key", Pick(kKeys)}};
      case 4:
        return {{"cmd", "press"}, {"object", Pick(kButtons)}};
      case 5:
        return {{"cmd", "touch"}, {"phase", Pick(kPhases)}, {"x", x()}, {"y", y()}};
      case 6:
        return {{"cmd", "slider"}, {"object", "MusicSlider"}, {"value", (random_() % 11) / 10.0}};
      case 7:
        return {{"cmd", "set"}, {"key", "Coins"}, {"int", random_() % 5000}};
      default:
        return {{"cmd", Pick(kCommands)}};
    }
  }
  // Numbers at and around every edge; the frame counts stay small enough to run quickly.
  json Value() {
    // 2147483648 is one more than a 32-bit int holds; the next two are the largest signed and
    // unsigned 64-bit values. The default gives whole numbers stored as floating point, from -50.0
    // to 1949.0.
    switch (random_() % 12) {
      case 0:
        return static_cast<int>(random_() % 30);
      case 1:
        return -1;
      case 2:
        return 1e300;
      case 3:
        return 2147483648LL;
      case 4:
        return 9223372036854775807LL;
      case 5:
        return 18446744073709551615ULL;
      case 6:
        return 0.5;
      case 7:
        return Pick(kNames);
      case 8:
        return nullptr;
      case 9:
        return json::array({random_() % 1200, random_() % 2000});
      case 10:
        return json::object({{"x", 1}});
      default:
        return static_cast<double>(random_() % 2000) - 50.0;
    }
  }
  // Makes one to three edits on its own copy. A cut at position 0 empties the text, and the loop
  // then stops before taking a remainder by zero. The result need not be JSON or UTF-8.
  std::string Mutate(std::string s) {
    const int edits = 1 + static_cast<int>(random_() % 3);
    for (int i = 0; i < edits && !s.empty(); ++i) {
      const size_t at = random_() % s.size();
      switch (random_() % 4) {
        case 0:
          s[at] = static_cast<char>(random_() % 256);
          break;
        case 1:
          s.erase(at, 1 + random_() % 4);
          break;
        case 2:
          // The divisor 11 is the number of characters in the list and must change with it.
          s.insert(at, 1, "{}[]\",:0\\e-"[random_() % 11]);
          break;
        default:
          s.resize(at);
          break;
      }
    }
    return s;
  }

  std::mt19937 random_;
  std::string last_;
};

// A line that would run more frames than the run affords is left out; the range checks of
// "frames" and "wait" still meet every other number.
bool TooLong(const std::string& line) {
  // With exceptions off, a malformed line gives a discarded value, which is not an object, so it
  // is kept and reaches the driver.
  const json c = json::parse(line, nullptr, false);
  if (!c.is_object()) return false;
  for (const char* field : {"n", "seconds"}) {
    const auto it = c.find(field);
    // The limit is 600 for "n" and 10 for "seconds", whatever the command: "seconds" of 10 passes,
    // 29 is left out, and so is an "n" of 1e300.
    if (it != c.end() && it->is_number() && it->get<double>() > (field[0] == 'n' ? 600 : 10)) {
      return true;
    }
  }
  return false;
}

TEST(DriveFuzz, EveryLineGetsOneReplyAndNothingFaults) {
  const long lines = reliability::Count("TROVIQUE_FUZZ_LINES", 5000);
  reliability::TempDir dir;
  app::SetupOptions o;
  o.dataDir = dir.Path();
  o.echoLog = false;
  o.ads = "complete";
  o.seeded = true;
  auto engine = app::MakeEngine(o);
  engine->LoadSceneNow(scenes::kMenuScene);
  platform::headless::Driver driver(*engine);
  // A failing run can be repeated by giving the same seed and line count.
  Lines next(static_cast<unsigned>(reliability::Count("TROVIQUE_FUZZ_SEED", 5)));
  long sent = 0, failed = 0, refused = 0;
  // Only lines that are sent count. The scene is reloaded every 1000 of them: levels at 1000, the
  // menu at 2000, and so on in turn.
  while (sent < lines) {
    const std::string line = next.Next();
    if (line.find_first_not_of(" \t\r") == std::string::npos || TooLong(line)) continue;
    ++sent;
    const std::string reply = driver.Execute(std::string_view(line));
    const json r = json::parse(reply, nullptr, false);
    // The order matters: "ok" may be looked up in a const object only once it is known to be
    // there.
    const bool good = reply.find('\n') == std::string::npos && r.is_object() && r.contains("ok") &&
                      r["ok"].is_boolean();
    if (!good) {
      ++failed;
      ADD_FAILURE() << "line " << line << "\nreply " << reply;
      // Stops at the eleventh bad reply, so a general breakage does not flood the output.
      if (failed > 10) break;
    } else if (!r["ok"].get<bool>()) {
      ++refused;
    }
    // Now and then a fresh menu, so that both scenes keep being reached.
    if (sent % 1000 == 0)
      engine->LoadSceneNow(sent % 2000 ? scenes::kLevelsScene : scenes::kMenuScene);
  }
  engine->GetLog().Take();
  std::cout << "drive fuzz: " << sent << " lines, " << refused << " refused, " << failed
            << " faults\n";
  EXPECT_EQ(failed, 0);
}

}  // namespace
