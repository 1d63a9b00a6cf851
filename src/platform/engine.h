#pragma once
// The engine: scenes by name, the frame loop, time, and the services every component reaches.
//
// The frame, in this order (tested in tests/platform/frame_test.cpp):
//  1. The front end hands in this frame's input and elapsed real time. Posted service reports
//     run, then the UI takes the presses that land on its interactable widgets (clicks fire).
//     While an overlay (a test advert) is up, it alone gets the frame: steps 2 to 5 do not run.
//  2. Physics: scaled time accumulates; for each whole fixed step (0.02 s) every active component
//     gets OnPhysicsStep, then bodies move by velocity x step, then new overlaps between active,
//     enabled contact shapes fire OnContactBegin on both objects' components. At time scale 0
//     there are no steps.
//  3. OnFrame on every active component, in creation order (objects that exist at this point).
//  4. Timed sequences resume (those whose wait is over).
//  5. Pending destroys, then a pending scene load.
//  6. The front end takes the draw list (Render) and the audio commands (TakeAudio).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/application.h"
#include "platform/audio.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/localisation.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/sprites.h"
#include "platform/ui.h"

namespace platform {

class Button;
class SpriteRenderer;
class Slider;
class Dropdown;

struct TimeState {
  float deltaTime = 0;          // scaled by timeScale
  float unscaledDeltaTime = 0;  // real
  float timeScale = 1;
  int targetFrameRate = -1;  // -1: the front end's own pace
  uint64_t frameCount = 0;
  double time = 0;          // scaled seconds since the engine started
  double unscaledTime = 0;  // real seconds since the engine started
};

// Something the platform draws over the scene and that takes the frame while it is up.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual bool Active() const = 0;
  virtual void Update(const FrameInput& input, float realDt) = 0;
  virtual void Draw(DrawList& out, int screenW, int screenH) = 0;
};

class Engine {
 public:
  static constexpr float kPhysicsStep = 0.02f;
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  explicit Engine(std::unique_ptr<StoreMedium> medium = nullptr, bool echoLog = true);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Scenes.
  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Deferred to step 5 of the frame; replaces the scene entirely.
  bool LoadScene(std::string_view name);
  // At once, outside the frame (start-up, tests).
  bool LoadSceneNow(std::string_view name);
  Scene* ActiveScene() const { return scene_.get(); }
  std::string ActiveSceneName() const { return scene_ ? scene_->Name() : std::string(); }

  // The frame.
  void SetScreenSize(int w, int h);
  int ScreenWidth() const { return screenW_; }
  int ScreenHeight() const { return screenH_; }
  void RunFrame(const FrameInput& input, double realDt);
  void Render(DrawList& out);
  // The game's view of this frame's input: touches on UI widgets removed.
  const FrameInput& Input() const { return gameInput_; }

  // Reports from services, run on the main thread at the next frame boundary.
  void Post(std::function<void()> task);
  void AddOverlay(std::shared_ptr<Overlay> overlay) { overlays_.push_back(std::move(overlay)); }
  bool OverlayActive() const;

  // Audio: commands for the front end, and the names of clips started (headless record).
  void EmitAudio(const AudioCommand& cmd);
  std::vector<AudioCommand>& PendingAudio() { return audio_; }
  void ClearAudio() { audio_.clear(); }
  std::vector<std::string> TakeSoundsStarted();
  uint32_t NewSourceId() { return ++nextSourceId_; }

  ContactAudit& Contacts() { return contactAudit_; }

  TimeState& Time() { return time_; }
  const TimeState& Time() const { return time_; }
  Log& GetLog() { return log_; }
  Random& GetRandom() { return random_; }
  SettingsStore& Store() { return *store_; }
  Localisation& Loc() { return localisation_; }
  Application& App() { return app_; }
  SpriteLibrary& Sprites() { return sprites_; }
  AudioLibrary& Clips() { return clips_; }
  std::string& DataDir() { return dataDir_; }

  // Service layers (ads, notifications, analytics ...) by their interface type.
  template <class T>
  void SetService(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::move(service);
  }
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Focus reported by the front end; components read it from Input().
  // The button a press at px lands on, for drivers that press as a player would. It takes the
  // press only when it is fully shown (FadeGroup::SeenOpacity 1).
  Button* HitButton(Vec2 px) const;

 private:
  void DoLoad(const std::string& name);
  // In ui_pointer.cpp.
  void ProcessPointer(const FrameInput& in);
  // In world_draw.cpp and ui_draw.cpp.
  void RenderWorld(DrawList& out);
  void RenderUi(DrawList& out);
  void RenderUiNode(DrawList& out, const GameObject& o, float opacity, Rect parent, float scale);
  void PaintSprite(DrawList& out, const SpriteRecipe& recipe, const RecipeRef& ref,
                   const GameObject& o, Vec2 centerPx, Vec2 unitPx, float rotation, Color tint);

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::unique_ptr<Scene> scene_;
  std::string pendingLoad_;
  bool hasPendingLoad_ = false;
  int screenW_ = 1080, screenH_ = 1920;
  TimeState time_;
  float physicsAccum_ = 0;
  FrameInput gameInput_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;
  std::vector<std::shared_ptr<Overlay>> overlays_;
  std::vector<AudioCommand> audio_;
  std::vector<std::string> soundsStarted_;
  uint32_t nextSourceId_ = 0;
  ContactAudit contactAudit_;

  // Pointer capture per touch id.
  struct Capture {
    int touchId;
    Weak<Component> widget;
  };
  std::vector<Capture> captures_;
  Weak<Component> openDropdown_;

  // Scratch, reused every frame.
  struct DrawnSprite {
    int order;
    GameObject* object;
    SpriteRenderer* renderer;
  };
  std::vector<DrawnSprite> sprites_scratch_;
  std::vector<const GameObject*> canvases_;

  Log log_;
  Random random_;
  std::unique_ptr<SettingsStore> store_;
  Localisation localisation_;
  Application app_;
  SpriteLibrary sprites_;
  SpriteCache spriteCache_;
  uint64_t spriteCacheVersion_ = 0;  // of sprites_, when spriteCache_ was filled
  AudioLibrary clips_;
  std::string dataDir_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace platform
