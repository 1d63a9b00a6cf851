// The phone build's entry point: the game's engine on the page's canvas.
#include <memory>
#include <vector>

#include "app/setup.h"
#include "art/art.h"
#include "platform/components.h"
#include "platform/web/web_frontend.h"
#include "progress/keys.h"
#include "progress/ranges.h"
#include "scenes/levels_scene.h"
#include "scenes/scenes.h"

namespace {

// Synthesizing the sounds is the slowest part of the start, and a browser lets nothing sound
// before the first touch anyway. So the first frame goes out with silent stand-ins under the
// clips' names; right after it the real clips take their place, and the looping sources that the
// scene started (the music) start again on them. The stand-ins stay alive: the audio router may
// still hold them.
std::vector<std::shared_ptr<const platform::AudioClip>>& StandIns() {
  static std::vector<std::shared_ptr<const platform::AudioClip>> kept;
  return kept;
}

void AddStandIns(platform::AudioLibrary& clips) {
  for (const char* name : art::ClipNames()) {
    platform::AudioClip silent;
    silent.name = name;
    clips.Add(std::move(silent));
  }
  for (const auto& [name, clip] : clips.All()) StandIns().push_back(clip);
}

void AddRealClips(platform::Engine& engine) {
  art::AddClips(engine.Clips());
  platform::Scene* scene = engine.ActiveScene();
  if (!scene) return;
  for (const auto& object : scene->Objects()) {
    if (!object->ActiveInHierarchy()) continue;
    for (const auto& component : object->Components()) {
      auto* source = dynamic_cast<platform::AudioSource*>(component.get());
      if (source && source->playOnStart && source->loop && !source->clip.empty()) source->Play();
    }
  }
}

}  // namespace

int main() {
  // Progress lives in the browser's localStorage; a value it cannot read is reported on the log
  // by the store, which then starts from defaults.
  auto engine = std::make_unique<platform::Engine>(platform::web::MakeLocalStorageMedium());
  engine->Store().SetRanges(progress::StoredRanges());
  engine->App().SetSystemLanguage(platform::web::BrowserLanguage());
  engine->App().SetUrlOpener(platform::web::OpenInBrowser);
  engine->App().SetCanQuit(platform::web::InstalledApp());
  // A first start follows the system's wish for less motion; the options switch decides later.
  if (!engine->Store().HasKey(progress::keys::kReduceMotion)) {
    engine->Store().SetInt(progress::keys::kReduceMotion,
                           platform::web::PrefersReducedMotion() ? 1 : 0);
  }
  art::AddSprites(engine->Sprites());
  AddStandIns(engine->Clips());
  scenes::RegisterAll(*engine);
  app::SetupOptions options;
  app::InstallServices(*engine, options);
  engine->SetService<platform::Haptics>(platform::web::MakeHaptics());
  engine->LoadSceneNow(scenes::kMenuScene);
  platform::web::Run(std::move(engine), AddRealClips);
}
