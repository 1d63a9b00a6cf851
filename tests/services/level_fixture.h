#pragma once
// The level scene of level 1 with every tutorial already seen, driven with a scripted advertising
// service, and the four placements as the scene names them.
#include <string>

#include "level/game_manager.h"
#include "platform/ads.h"
#include "progress/keys.h"
#include "scenes/levels_scene.h"
#include "services/rewarded_placement.h"
#include "support/harness.h"

namespace services_test {

struct PlacementCase {
  const char* object;  // the always-active object that carries the placement
  const char* button;
  const char* unit;  // its ad unit identifier
  bool continues;    // the reward: continue the level, or 100 coins
  bool reloads;      // loads again after every showing
};

inline const PlacementCase kPlacements[] = {
    {"ContinueAd", "ContinueAdButton", "rewardedVideo", true, false},
    {"GameOverAd", "GameOverAdButton", "Gameover", false, false},
    {"PauseAd", "PauseAdButton", "Android_Rewarded", false, true},
    {"WinningAd", "WinningAdButton", "Winning", false, false},
};

inline app::SetupOptions Options(const std::string& ads, const std::string& dataDir = {}) {
  app::SetupOptions o = testing_support::Harness::Defaults();
  o.ads = ads;
  o.dataDir = dataDir;
  return o;
}

class LevelScene {
 public:
  explicit LevelScene(const std::string& ads = "none", const std::string& dataDir = {})
      : h(Options(ads, dataDir)) {
    for (const char* key : {progress::keys::kShowTutorial1, progress::keys::kShowTutorial2,
                            progress::keys::kShowTutorial3}) {
      h.store().SetInt(key, 1);
    }
  }

  void Start() { h.Load(scenes::kLevelsScene); }

  platform::ScriptedAdvertising& Ads() {
    return *dynamic_cast<platform::ScriptedAdvertising*>(
        h.engine().Service<platform::Advertising>());
  }
  level::GameManager& Gm() { return *level::GameManager::Instance.Get(); }
  platform::Button& ButtonOf(const PlacementCase& c) { return *h.Get<platform::Button>(c.button); }
  services::PlacementBase& PlacementOf(const PlacementCase& c) {
    return *h.Get<services::PlacementBase>(c.object);
  }
  int StoredCoins() { return h.store().GetInt(progress::keys::kCoins, 0); }
  std::string CoinsLabel() { return Gm().coinsText->text; }

  // A failure after 20 s of play: the continue offer is up.
  void FailAfterTwentySeconds() {
    auto& gm = Gm();
    gm.currentTime = gm.levelPresets[0].time - 20;
    gm.GameOver();
    h.Frames(1);
  }

  // Delivers the service's loaded report for the placement and runs the frame it arrives in.
  void Loaded(const PlacementCase& c) {
    Ads().ReportLoaded(c.unit);
    h.Frames(1);
  }

  testing_support::Harness h;
};

}  // namespace services_test
