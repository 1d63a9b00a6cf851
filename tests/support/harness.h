#pragma once
// A game engine for tests: memory store, fixed 1/60 s frames, helpers that act as a player would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/setup.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"

namespace testing_support {

class Harness {
 public:
  explicit Harness(app::SetupOptions opts = Defaults()) : engine_(app::MakeEngine(opts)) {}
  static app::SetupOptions Defaults() {
    app::SetupOptions o;
    o.echoLog = false;
    o.ads = "none";
    o.seeded = true;
    o.seed = 1;
    o.systemLanguage = "en";
    return o;
  }
  platform::Engine& engine() { return *engine_; }
  platform::SettingsStore& store() { return engine_->Store(); }
  platform::Scene& scene() { return *engine_->ActiveScene(); }

  void Load(const std::string& name) { ASSERT_TRUE(engine_->LoadSceneNow(name)); }
  // Runs n frames of 1/60 s with the given input in the first one.
  void Frames(int n, platform::FrameInput first = {}) {
    for (int i = 0; i < n; ++i) {
      engine_->RunFrame(i == 0 ? first : platform::FrameInput{}, 1.0 / 60.0);
      engine_->ClearAudio();
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  void Key(platform::Key k) {
    platform::FrameInput in;
    in.PressKey(k);
    Frames(1, in);
  }
  platform::GameObject* Find(const std::string& path) { return scene().Find(path); }
  template <class T>
  T* Get(const std::string& path) {
    auto* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Presses a button as a player would, through the drive protocol's press: refused (false, the
  // reason in PressError()) when it is hidden, not interactable, covered, fading or under the
  // advert overlay; otherwise a touch down on it in one frame and up in the next.
  bool Press(const std::string& path) {
    const nlohmann::json reply =
        driver_.Execute(nlohmann::json{{"cmd", "press"}, {"object", path}});
    pressError_ = reply.value("error", std::string());
    return reply.value("ok", false);
  }
  const std::string& PressError() const { return pressError_; }

 private:
  std::unique_ptr<platform::Engine> engine_;
  platform::headless::Driver driver_{*engine_};
  std::string pressError_;
};

}  // namespace testing_support
