// The phone build's entry point: the game's engine on the page's canvas.
#include <memory>

#include "app/setup.h"
#include "art/art.h"
#include "platform/web/web_frontend.h"
#include "scenes/levels_scene.h"
#include "scenes/scenes.h"

int main() {
  // Progress lives in the browser's localStorage; a value it cannot read is reported on the log
  // by the store, which then starts from defaults.
  auto engine = std::make_unique<platform::Engine>(platform::web::MakeLocalStorageMedium());
  engine->App().SetSystemLanguage(platform::web::BrowserLanguage());
  engine->App().SetUrlOpener(platform::web::OpenInBrowser);
  art::Install(*engine);
  scenes::RegisterAll(*engine);
  app::SetupOptions options;
  app::InstallServices(*engine, options);
  engine->LoadSceneNow(scenes::kMenuScene);
  platform::web::Run(std::move(engine));
}
