#pragma once
// Building an engine with everything the game needs: art, scenes and service layers.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace app {

struct SetupOptions {
  // Where the store and the service files live; empty: a store in memory and no files.
  std::string dataDir;
  uint64_t seed = 0;
  bool seeded = false;
  std::string systemLanguage;  // "en", "es"; empty: from the environment
  // What the advertising layer does: "window" (a real test advert on screen), or a scripted
  // outcome for headless runs: "complete", "skip", "fail", "none".
  std::string ads = "window";
  bool echoLog = true;
  int screenW = 1080, screenH = 1920;
};

// An engine with the store, art, scenes and services installed; no scene loaded yet.
std::unique_ptr<platform::Engine> MakeEngine(const SetupOptions& options);

// Installs the service layers (ads, notifications, permissions, analytics) on the engine.
// Each service's own file defines its part; see setup.cpp.
void InstallServices(platform::Engine& engine, const SetupOptions& options);

}  // namespace app
