#include "app/setup.h"

#include "app/notifications_cli.h"
#include "art/art.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/notifications.h"
#include "platform/permissions.h"
#include "progress/ranges.h"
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
  engine->Store().SetRanges(progress::StoredRanges());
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
  // Adverts: the test advert on screen, or a scripted outcome for headless runs.
  platform::AdScript script = platform::AdScript::None;
  if (options.ads == "window") {
    engine.SetService<platform::Advertising>(std::make_shared<platform::LocalAdvertising>(engine));
  } else {
    if (!platform::ParseAdScript(options.ads, script)) {
      engine.GetLog().Error("Unknown advert mode \"" + options.ads +
                            "\" (window, complete, skip, fail, none); adverts answer nothing");
    }
    engine.SetService<platform::Advertising>(
        std::make_shared<platform::ScriptedAdvertising>(engine, script));
  }

  // Reminders: the device clock, and a schedule kept in the data directory (in memory without
  // one), so that a reminder survives a restart.
  auto clock = std::make_shared<platform::SystemClock>();
  engine.SetService<platform::Clock>(clock);
  engine.SetService<platform::Notifications>(std::make_shared<platform::LocalNotifications>(
      NotificationsPath(options.dataDir), clock, &engine.GetLog()));

  // A desktop or a browser asks for no permission.
  engine.SetService<platform::Permissions>(std::make_shared<platform::DesktopPermissions>());

  // Analytics: JSON lines in the data directory (none without one).
  engine.SetService<platform::Analytics>(std::make_shared<platform::LocalAnalytics>(engine));
}

}  // namespace app
