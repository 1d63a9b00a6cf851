// The drive protocol's line handler on the whole game: each line of the input is one command;
// every one gets exactly one reply line of JSON with "ok", and nothing faults.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/setup.h"
#include "platform/headless/headless.h"
#include "scenes/levels_scene.h"

namespace {

struct Game {
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::headless::Driver> driver;
  Game() {
    app::SetupOptions o;
    o.echoLog = false;
    o.ads = "complete";
    o.seeded = true;
    engine = app::MakeEngine(o);
    engine->LoadSceneNow(scenes::kMenuScene);
    driver = std::make_unique<platform::headless::Driver>(*engine);
  }
};

// A command that would run more frames than a fuzzing step affords is left out (the range checks
// of "frames" and "wait" are what matters, and those run for every other number).
bool TooLong(std::string_view line) {
  const auto c = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (!c.is_object()) return false;
  for (const char* field : {"n", "seconds"}) {
    const auto it = c.find(field);
    if (it != c.end() && it->is_number() && it->get<double>() > (field[0] == 'n' ? 600 : 10)) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game game;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  while (!all.empty()) {
    const size_t end = all.find('\n');
    const std::string_view line = all.substr(0, end);
    all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
    if (line.find_first_not_of(" \t\r") == std::string_view::npos || TooLong(line)) continue;
    const std::string reply = game.driver->Execute(line);
    if (reply.find('\n') != std::string::npos) std::abort();
    const auto r = nlohmann::json::parse(reply, nullptr, false);
    if (!r.is_object() || !r.contains("ok") || !r["ok"].is_boolean()) std::abort();
  }
  // A scene may have been loaded by a line: a fresh one each time keeps the steps comparable.
  if (game.engine->ActiveSceneName() != scenes::kMenuScene) {
    game.engine->LoadSceneNow(scenes::kMenuScene);
  }
  return 0;
}
