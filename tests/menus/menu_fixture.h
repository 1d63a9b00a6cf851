#pragma once
// The real "Menu" scene, headless, with a store prepared before it loads and short readers for
// the widgets that the tests look at by name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menus/ui_manager.h"
#include "platform/components.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "progress/market.h"
#include "support/harness.h"

namespace menu_testing {

using testing_support::Harness;

struct Stored {
  const char* key;
  int value;
};

class MenuScene {
 public:
  explicit MenuScene(app::SetupOptions options = Harness::Defaults()) : h(std::move(options)) {
    // Never start the system's opener from a test.
    h.engine().App().SetUrlOpener([](const std::string&) { return true; });
  }

  void Set(const std::vector<Stored>& values) {
    for (const Stored& v : values) h.store().SetInt(v.key, v.value);
  }
  void Load() { h.Load("Menu"); }
  void Load(const std::vector<Stored>& values) {
    Set(values);
    Load();
  }

  menus::UiManager& Ui() { return *Component<menus::UiManager>("UiManager"); }
  progress::Market& Shop() { return *Component<progress::Market>("Market"); }

  template <class T>
  T* Component(const std::string& path) {
    T* c = h.Get<T>(path);
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  std::string Text(const std::string& path) {
    auto* l = Component<platform::Label>(path);
    return l ? l->text : std::string("<none>");
  }
  bool Shown(const std::string& path) {
    auto* o = h.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveInHierarchy();
  }
  float Opacity(const std::string& path) {
    auto* f = Component<platform::FadeGroup>(path);
    return f ? f->opacity : -1.0f;
  }
  bool Interactable(const std::string& path) {
    auto* b = Component<platform::Button>(path);
    return b && b->interactable;
  }
  int Int(const char* key, int fallback = -999) { return h.store().GetInt(key, fallback); }
  // What the last save made permanent.
  const platform::StoreValues& Saved() {
    return dynamic_cast<platform::MemoryMedium&>(*h.store().Medium()).saved;
  }
  int SavedInt(const char* key) {
    auto it = Saved().find(key);
    return it == Saved().end() ? -999 : it->second.i;
  }
  // Sounds of the effects source (its click restarted, or the purchase clip played over it)
  // since the last call.
  int EffectsPlays() {
    auto* source = h.Get<platform::AudioSource>("UiManager");
    int plays = 0;
    for (const auto& cmd : h.engine().PendingAudio()) {
      const bool sounds = cmd.op == platform::AudioOp::Play || cmd.op == platform::AudioOp::OneShot;
      if (source && sounds && cmd.source == source->SourceId()) ++plays;
    }
    h.engine().ClearAudio();
    return plays;
  }
  // Runs `act` outside a frame and counts the effects source's restarts it caused.
  template <class Act>
  int EffectsPlaysOf(Act act) {
    EffectsPlays();
    act();
    return EffectsPlays();
  }
  std::vector<std::string> LogTexts() {
    std::vector<std::string> out;
    for (const auto& line : h.engine().GetLog().Take()) out.push_back(line.text);
    return out;
  }
  // Plain messages only (not the engine's warnings about missing art, for instance).
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& line : h.engine().GetLog().Take()) {
      if (line.level == platform::LogLevel::Message) out.push_back(line.text);
    }
    return out;
  }

  Harness h;
};

// The five panels, by the objects that carry their fade groups.
inline constexpr const char* kMainPanel = "MenuPanelCanvas";
inline constexpr const char* kLevelsPanel = "LevelsPanelCanvas";
inline constexpr const char* kMarketPanel = "MarketPanelCanvas";
inline constexpr const char* kOptionsPanel = "OptionsPanelCanvas";
inline constexpr const char* kAboutPanel = "AboutPanelCanvas";
inline constexpr const char* kPanels[] = {kMainPanel, kLevelsPanel, kMarketPanel, kOptionsPanel,
                                          kAboutPanel};

// A whole transition with a frame or two to spare at each end.
inline constexpr double kTransitionSeconds = 2.1;

}  // namespace menu_testing
