#include "app/setup.h"

#include "art/art.h"
#include "platform/analytics.h"
#include "scenes/scenes.h"

namespace app {

std::unique_ptr<platform::Engine> MakeEngine(const SetupOptions& options) {
  std::unique_ptr<platform::StoreMedium> medium;
  if (!options.dataDir.empty()) {
    platform::EnsureDir(options.dataDir);
    medium = std::make_unique<platform::FileMedium>(options.dataDir + "/progress.json");
  } else {
    medium = std::make_unique<platform::MemoryMedium>();
  }
  // The log must echo (or not) before the store reports a bad file.
  auto engine = std::make_unique<platform::Engine>(std::move(medium), options.echoLog);
  engine->DataDir() = options.dataDir;
  if (options.seeded) engine->GetRandom().Seed(options.seed);
  if (!options.systemLanguage.empty()) engine->App().SetSystemLanguage(options.systemLanguage);
  engine->SetScreenSize(options.screenW, options.screenH);
  art::Install(*engine);
  scenes::RegisterAll(*engine);
  InstallServices(*engine, options);
  return engine;
}

void InstallServices(platform::Engine& engine, const SetupOptions& options) {
  // Each service layer installs itself here (ads, notifications, permissions, analytics).
  (void)options;
  // Analytics: JSON lines in the data directory (none without one).
  engine.SetService<platform::Analytics>(std::make_shared<platform::LocalAnalytics>(engine));
}

}  // namespace app
