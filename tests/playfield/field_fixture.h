#pragma once
// The real "Levels" scene, loaded headless with a chosen stored progress, for the play field and
// the piece: shapes are handed out from the real pools and placed where a test wants them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/names.h"
#include "level/game_manager.h"
#include "platform/components.h"
#include "player/player.h"
#include "player/player_controller.h"
#include "playfield/camera_shake.h"
#include "playfield/falling_shape.h"
#include "playfield/layout.h"
#include "playfield/object_pooler.h"
#include "playfield/shape_spawner.h"
#include "playfield/tags.h"
#include "progress/keys.h"
#include "support/harness.h"

namespace field_tests {

namespace keys = progress::keys;
namespace layout = playfield::layout;
using level::GameManager;
using platform::GameObject;
using platform::Vec3;
using player::Player;
using player::PlayerController;
using player::PlayerShape;
using playfield::ObjectPooler;
using playfield::ShapeSpawner;

struct Stored {
  const char* key;
  int value;
};

inline app::SetupOptions ScreenOptions(int w, int h) {
  auto o = testing_support::Harness::Defaults();
  o.screenW = w;
  o.screenH = h;
  return o;
}

class FieldScene : public ::testing::Test {
 protected:
  explicit FieldScene(app::SetupOptions opts = testing_support::Harness::Defaults()) : h(opts) {}

  // Stores the progress (tutorials read), loads "Levels" on `level` and, unless told otherwise,
  // stops the spawner so that only the shapes a test places are on the field.
  void Start(int level, const std::vector<Stored>& stored = {}, bool withSpawner = false) {
    for (const char* k : {keys::kShowTutorial1, keys::kShowTutorial2, keys::kShowTutorial3}) {
      h.store().SetInt(k, 1);
    }
    h.store().SetInt(keys::kSelectedLevel, level);
    for (const Stored& s : stored) h.store().SetInt(s.key, s.value);
    h.Load("Levels");
    if (!withSpawner) h.Find("ShapeSpawner")->SetActive(false);
    h.engine().TakeSoundsStarted();
  }
  // The countdown 3, 2, 1, "GO!": play is live afterwards.
  void RunCountdown() {
    for (int i = 0; i < 10 * 60 && (gm().isPaused || !gm().startGame); ++i) h.Frames(1);
    ASSERT_FALSE(gm().isPaused);
  }

  GameManager& gm() { return *GameManager::Instance.Get(); }
  ObjectPooler& pooler() { return *ObjectPooler::Instance.Get(); }
  ShapeSpawner& spawner() { return *h.Get<ShapeSpawner>("ShapeSpawner"); }
  GameObject& piece() { return *h.Find("Player"); }
  Player& player() { return *piece().GetComponent<Player>(); }
  PlayerController& pc() { return *piece().GetComponent<PlayerController>(); }
  playfield::CameraShake& shake() { return *h.Get<playfield::CameraShake>("MainCamera"); }

  // A shape from its pool, `above` units over the piece's centre in the piece's lane.
  GameObject* Drop(const char* tag, float above = 1.5f) {
    const Vec3 p = piece().WorldPosition();
    return pooler().SpawnFromPool(tag, {p.x, p.y + above, 0}, 0);
  }
  // Frames until the shape is no longer active (at most `seconds`).
  void RunUntilGone(const GameObject* o, double seconds = 3) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && o->ActiveSelf(); ++i) h.Frames(1);
  }
  std::vector<GameObject*> Active(const char* tag) { return h.scene().FindWithTag(tag); }
  // Bursts on the field: clones of the burst templates.
  int Bursts(const std::string& templateName) {
    int n = 0;
    for (const auto& o : h.scene().Objects()) {
      if (o->Name() == templateName + "(Clone)" && !o->IsDestroyed() && o->ActiveSelf()) {
        ++n;
      }
    }
    return n;
  }
  std::vector<std::string> Sounds() { return h.engine().TakeSoundsStarted(); }
  static int Count(const std::vector<std::string>& v, const char* s) {
    return static_cast<int>(std::count(v.begin(), v.end(), std::string(s)));
  }
  bool ContactOn(const GameObject& o) { return o.GetComponent<platform::ContactShape>()->enabled; }

  testing_support::Harness h;
};

}  // namespace field_tests
