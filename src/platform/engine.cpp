/*
 * Owns the frame loop, the scene switch and the queues between the game and its front end.
 * LoadScene only notes a name; RunFrame acts on it after the destroys, or at the frame's start
 * when no scene exists yet, while LoadSceneNow goes straight to DoLoad. Posted tasks are swapped
 * into a second vector before they run, so a task may post another, which waits for the next
 * frame.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/assets.h"

namespace platform {

// The store is given a pointer to log_, so log_ must stay declared before store_ in the class.
Engine::Engine(std::unique_ptr<StoreMedium> medium, bool echoLog)
    : store_(std::make_unique<SettingsStore>(std::move(medium), &log_)) {
  log_.SetEcho(echoLog);
  store_->Load();
  // Phrase tables: every file under assets/phrases/, merged.
  for (std::string_view name : AssetNames("phrases/")) {
    std::string error;
    // A table that fails to load is logged and passed over; the rest still load.
    if (!localisation_.LoadTables(*Asset(name), error)) {
      log_.Error("assets/" + std::string(name) + ": " + error);
    }
  }
  localisation_.AttachStore(store_.get());
  posted_.reserve(32);
  running_.reserve(32);
  audio_.reserve(256);
  sprites_scratch_.reserve(512);
  canvases_.reserve(16);
  captures_.reserve(8);
}

Engine::~Engine() {
  // Members die in reverse order of declaration, so without this the scene would outlive the log,
  // store and libraries.
  if (scene_) scene_->Unload();
  scene_.reset();
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return builders_.count(name) != 0;
}

bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    log_.Error("No scene named \"" + std::string(name) + "\"");
    return false;
  }
  // A second request before the load runs replaces the first; an unknown name leaves it standing.
  pendingLoad_ = std::string(name);
  hasPendingLoad_ = true;
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    log_.Error("No scene named \"" + std::string(name) + "\"");
    return false;
  }
  DoLoad(std::string(name));
  return true;
}

void Engine::DoLoad(const std::string& name) {
  // Cleared first, so that a LoadScene call made while the new scene is built stays pending.
  hasPendingLoad_ = false;
  auto it = builders_.find(name);
  if (it == builders_.end()) return;
  if (scene_) {
    scene_->Unload();
    scene_.reset();
    AudioCommand cmd;
    cmd.op = AudioOp::SceneChanged;
    EmitAudio(cmd);
  }
  // Captures, the open dropdown and leftover physics time belong to the old scene.
  captures_.clear();
  openDropdown_.Reset();
  physicsAccum_ = 0;
  scene_ = std::make_unique<Scene>(*this, name);
  // Set before the builder runs, so that building already sees the current time.
  scene_->Sequences().SetNow(time_.time, time_.frameCount);
  it->second(*scene_);
  scene_->RunCreation();
}

void Engine::SetScreenSize(int w, int h) {
  screenW_ = std::max(1, w);
  screenH_ = std::max(1, h);
}

void Engine::Post(std::function<void()> task) {
  posted_.push_back(std::move(task));
}

bool Engine::OverlayActive() const {
  for (const auto& o : overlays_) {
    if (o->Active()) return true;
  }
  return false;
}

void Engine::EmitAudio(const AudioCommand& cmd) {
  if (audio_.size() >= 4096) audio_.clear();  // nobody is listening
  audio_.push_back(cmd);
  if ((cmd.op == AudioOp::OneShot || cmd.op == AudioOp::Play) && cmd.clip) {
    // Keeps the latest 1000 names, dropping the oldest.
    if (soundsStarted_.size() >= 1000) soundsStarted_.erase(soundsStarted_.begin());
    soundsStarted_.push_back(cmd.clip->name);
  }
}

std::vector<std::string> Engine::TakeSoundsStarted() {
  std::vector<std::string> out;
  out.swap(soundsStarted_);
  return out;
}

void Engine::RunFrame(const FrameInput& input, double realDt) {
  if (realDt < 0) realDt = 0;
  time_.unscaledDeltaTime = static_cast<float>(realDt);
  time_.frameCount++;
  time_.unscaledTime += realDt;

  if (!scene_ && hasPendingLoad_) DoLoad(pendingLoad_);

  // 1. Service reports, then the UI's share of the input.
  store_->Poll();
  running_.swap(posted_);
  for (auto& task : running_) task();
  running_.clear();

  if (OverlayActive()) {
    // The scene is frozen under the overlay: no scaled time passes, so its waits do not run out.
    time_.deltaTime = 0;
    for (auto& o : overlays_) {
      if (o->Active()) o->Update(input, static_cast<float>(realDt));
    }
    // Returning here also holds back destroys and a pending load.
    gameInput_.Clear();
    return;
  }
  time_.deltaTime = static_cast<float>(realDt) * time_.timeScale;
  time_.time += static_cast<double>(time_.deltaTime);
  if (scene_) scene_->Sequences().SetNow(time_.time, time_.frameCount);
  ProcessPointer(input);
  if (!scene_) return;

  // 2. Fixed physics steps in scaled time.
  physicsAccum_ += time_.deltaTime;
  int steps = 0;
  // At 1/60 s a frame, six frames give five steps; the tolerance lets the sixth frame's 0.02 count
  // despite rounding. A 1 s frame gets 8 steps (0.16 s) and loses the rest.
  while (physicsAccum_ >= kPhysicsStep - 1e-6f && steps < kMaxPhysicsStepsPerFrame) {
    physicsAccum_ -= kPhysicsStep;
    scene_->StepPhysics(kPhysicsStep);
    ++steps;
  }
  if (steps == kMaxPhysicsStepsPerFrame) physicsAccum_ = 0;  // after a stall, catch up no further

  // 3. Frame hooks. 4. Sequences.
  scene_->RunFrameHooks();
  scene_->ResumeSequences(time_.time, time_.frameCount);

  // 5. Destroys, then a scene load.
  scene_->FlushDestroys();
  if (hasPendingLoad_) DoLoad(pendingLoad_);
}

}  // namespace platform
