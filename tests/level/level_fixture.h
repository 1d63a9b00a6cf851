#pragma once
// The real "Levels" scene, loaded headless from a chosen stored progress and driven as a player
// would: buttons pressed by name, keys, frames of 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "art/names.h"
#include "level/game_manager.h"
#include "platform/analytics.h"
#include "progress/keys.h"
#include "support/harness.h"

namespace level_tests {

namespace keys = progress::keys;
using level::GameManager;

struct Stored {
  const char* key;
  int value;
};

class LevelScene : public ::testing::Test {
 protected:
  LevelScene() {
    analytics = std::make_shared<platform::ScriptedAnalytics>(h.engine(), true);
    h.engine().SetService<platform::Analytics>(analytics);
  }

  // Stores the progress, then loads "Levels" on `level`. The spawner is stopped unless asked
  // for, so that nothing falls on the piece while a test counts time.
  void Start(int level, const std::vector<Stored>& stored = {}, bool withSpawner = false) {
    // Tutorials read unless a test stores otherwise.
    h.store().SetInt(keys::kShowTutorial1, 1);
    h.store().SetInt(keys::kShowTutorial2, 1);
    h.store().SetInt(keys::kShowTutorial3, 1);
    h.store().SetInt(keys::kSelectedLevel, level);
    for (const Stored& s : stored) h.store().SetInt(s.key, s.value);
    h.Load("Levels");
    if (!withSpawner) StopSpawner();
    h.engine().TakeSoundsStarted();
  }
  void StopSpawner() {
    if (auto* s = h.Find("ShapeSpawner")) s->SetActive(false);
  }

  GameManager& gm() {
    GameManager* g = GameManager::Instance.Get();
    EXPECT_NE(g, nullptr);
    return *g;
  }
  bool Shown(const std::string& path) {
    auto* o = h.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveInHierarchy();
  }
  std::string Text(const std::string& path) {
    auto* l = h.Get<platform::Label>(path);
    EXPECT_NE(l, nullptr) << path;
    return l ? l->text : std::string();
  }
  // Runs the countdown 3, 2, 1, "GO!" to its end: the timer is armed afterwards.
  void RunCountdown() { h.Frames(4 * 60 + 1); }
  // Sets the time left on a running timer, so that a test need not wait out a whole level.
  void SetTimeLeft(float seconds) { gm().currentTime = seconds; }
  int Count(const std::vector<std::string>& sounds, const char* clip) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), std::string(clip)));
  }
  int StoredInt(const char* key, int def = 0) { return h.store().GetInt(key, def); }

  testing_support::Harness h;
  std::shared_ptr<platform::ScriptedAnalytics> analytics;
};

}  // namespace level_tests
