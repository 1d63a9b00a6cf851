#pragma once
// Small scenes for the engine tests: a component that writes every hook it gets into a journal,
// and an engine with a memory store, a quiet log and one scene built by a lambda.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace probe {

using Journal = std::vector<std::string>;

// Writes "<label>.<hook>" into the journal; optional callbacks let a test act inside a hook.
class Recorder : public platform::ComponentOf<Recorder> {
 public:
  static constexpr const char* kTypeName = "Recorder";
  Recorder() = default;
  Recorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}

  Journal* journal = nullptr;
  std::string label;
  bool recordFrames = true;
  std::function<void(Recorder&)> onCreate, onStart, onFrame, onStep;
  std::function<void(Recorder&, platform::GameObject&)> onContact;

  void OnCreate() override { Note("OnCreate", onCreate); }
  void OnSceneStart() override { Note("OnSceneStart", onStart); }
  void OnFrame() override {
    if (recordFrames)
      Note("OnFrame", onFrame);
    else if (onFrame)
      onFrame(*this);
  }
  void OnPhysicsStep() override {
    if (recordFrames)
      Note("OnPhysicsStep", onStep);
    else if (onStep)
      onStep(*this);
  }
  void OnContactBegin(platform::GameObject& other) override {
    if (journal) journal->push_back(label + ".OnContactBegin(" + other.Name() + ")");
    if (onContact) onContact(*this, other);
  }
  void OnDestroy() override { Note("OnDestroy", nullptr); }

 private:
  void Note(const char* hook, const std::function<void(Recorder&)>& then) {
    if (journal) journal->push_back(label + "." + hook);
    if (then) then(*this);
  }
};

// An engine with one scene "Test" built by `build`, not yet loaded.
inline std::unique_ptr<platform::Engine> MakeEngine(std::function<void(platform::Scene&)> build) {
  auto engine = std::make_unique<platform::Engine>(std::make_unique<platform::MemoryMedium>(),
                                                   /*echoLog=*/false);
  engine->RegisterScene("Test", std::move(build));
  return engine;
}

inline constexpr double kFrame = 1.0 / 60.0;

inline void Frames(platform::Engine& e, int n, double dt = kFrame) {
  for (int i = 0; i < n; ++i) e.RunFrame(platform::FrameInput{}, dt);
}

// Only the entries that start with `prefix`.
inline Journal Only(const Journal& j, const std::string& prefix) {
  Journal out;
  for (const auto& s : j) {
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  }
  return out;
}

}  // namespace probe
