// Monkey: random taps, swipes, keys and presses of whatever button is on screen, over both scenes,
// under ASan and UBSan, with the game's invariants checked along the way: the coins stay in their
// range, the object pools never shrink within a level, and the program always answers.
//
// Short form (./test): 100 000 frames. Long form:
//   TROVIQUE_MONKEY_FRAMES=1000000 build/asan/reliability_tests --gtest_filter='Monkey*'
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/setup.h"
#include "platform/components.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"
#include "playfield/object_pooler.h"
#include "progress/keys.h"
#include "reliability.h"
#include "scenes/levels_scene.h"

namespace {

using nlohmann::json;

const char* const kKeys[] = {"Escape", "Left", "Right", "Up", "Down", "A", "D"};
const char* const kTags[] = {"Enemy", "Triangle", "Square", "Circle"};

TEST(Monkey, PlaysBothScenesAndTheInvariantsHold) {
  const long frames = reliability::Count("TROVIQUE_MONKEY_FRAMES", 100000);
  std::mt19937 random(static_cast<unsigned>(reliability::Count("TROVIQUE_MONKEY_SEED", 7)));
  reliability::TempDir dir;
  app::SetupOptions o;
  o.dataDir = dir.Path();
  o.echoLog = false;
  o.ads = "complete";
  o.seeded = true;
  auto engine = app::MakeEngine(o);
  long links = 0;  // the About panel's link: counted, no browser started
  engine->App().SetUrlOpener([&](const std::string&) { return ++links, true; });
  engine->LoadSceneNow(scenes::kMenuScene);
  platform::headless::Driver driver(*engine);
  const int w = engine->ScreenWidth(), h = engine->ScreenHeight();

  std::map<std::string, long> framesIn;
  long presses = 0, problems = 0;
  std::map<std::string, int> clones;
  const platform::Scene* seenScene = nullptr;
  const auto problem = [&](const std::string& what) {
    if (++problems <= 10) ADD_FAILURE() << "frame " << engine->Time().frameCount << ": " << what;
  };
  const auto frame = [&] { return static_cast<long>(engine->Time().frameCount); };
  const long start = frame();
  while (frame() - start < frames && problems <= 10) {
    const unsigned roll = random() % 100;
    if (roll < 50) {
      driver.Frames(1 + random() % 8);
    } else if (roll < 62) {
      driver.Execute(json{{"cmd", "tap"}, {"x", random() % w}, {"y", random() % h}});
    } else if (roll < 70) {
      driver.Execute(json{{"cmd", "swipe"},
                          {"from", {random() % w, random() % h}},
                          {"to", {random() % w, random() % h}}});
    } else if (roll < 85) {
      driver.Execute(json{{"cmd", "key"}, {"key", kKeys[random() % 7]}});
      driver.Frame();
    } else {
      // A press of any button a player could see, where it is on the screen.
      std::vector<const platform::GameObject*> buttons;
      for (const auto& obj : engine->ActiveScene()->Objects()) {
        const auto* b = obj->GetComponent<platform::Button>();
        if (b && b->interactable && obj->ActiveInHierarchy()) buttons.push_back(obj.get());
      }
      if (!buttons.empty()) {
        const auto r = platform::UiRect::ScreenRect(*buttons[random() % buttons.size()], w, h);
        driver.Execute(json{{"cmd", "tap"}, {"x", r.center.x}, {"y", r.center.y}});
        ++presses;
      }
    }
    framesIn[engine->ActiveSceneName()] = frame();

    // The invariants.
    const int coins = engine->Store().GetInt(progress::keys::kCoins, 0);
    if (coins < 0) problem("coins below 0: " + std::to_string(coins));
    if (coins > progress::keys::kMaxCoins)
      problem("coins above their range: " + std::to_string(coins));
    if (engine->ActiveScene() != seenScene) {
      seenScene = engine->ActiveScene();
      clones.clear();
    }
    if (auto* pooler = playfield::ObjectPooler::Instance.Get()) {
      for (const char* tag : kTags) {
        const int n = pooler->ClonesOf(tag);
        if (n < clones[tag]) problem(std::string("the pool of ") + tag + " shrank");
        clones[tag] = n;
      }
    }
    if (random() % 50 == 0) {
      const json state = driver.Execute(json{{"cmd", "state"}});
      if (!state.value("ok", false)) problem("no answer to \"state\": " + state.dump());
      engine->GetLog().Take();
    }
  }
  std::cout << "monkey: " << frame() - start << " frames, " << presses << " button presses, "
            << links << " links, menu up to frame " << framesIn["Menu"] << ", level up to frame "
            << framesIn["Levels"] << ", " << problems << " problems\n";
  EXPECT_GT(framesIn["Menu"], 0);
  EXPECT_GT(framesIn["Levels"], 0);
}

}  // namespace
