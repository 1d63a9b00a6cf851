#pragma once
// The options panel's switches: each an int under its own key, 0 off or 1 on, written like the
// volumes when the player flips it, and shown as a track with a knob.
#include <array>
#include <string>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "progress/keys.h"

namespace menus {

// One row of the switches table: the stored key and its default, the caption's phrase and the
// name of the row, which is the button a player (or a driver) presses.
struct SwitchDef {
  const char* key;
  int defaultValue;
  const char* phrase;
  const char* name;
};

inline constexpr std::array<SwitchDef, 3> kOptionSwitches{{
    {progress::keys::kReduceMotion, progress::keys::kReduceMotionDefault, "MenuReduceMotion",
     "ReduceMotionSwitch"},
    {progress::keys::kVibration, progress::keys::kVibrationDefault, "MenuVibration",
     "VibrationSwitch"},
    {progress::keys::kReminders, progress::keys::kRemindersDefault, "MenuReminders",
     "RemindersSwitch"},
}};

class OptionSwitch : public platform::ComponentOf<OptionSwitch> {
 public:
  static constexpr const char* kTypeName = "OptionSwitch";

  // Set in the scene.
  std::string key;
  int defaultValue = 0;
  platform::Image* track = nullptr;
  platform::UiRect* knob = nullptr;
  float knobTravel = 0;  // reference pixels from the track's centre to either end's knob
  platform::AudioSource* clickSource = nullptr;  // the menu's effects source
  platform::Color onColor, offColor;

  void OnSceneStart() override { Refresh(); }
  void Describe(platform::FieldWriter& out) const override;

  bool On() const;
  // The row's button: flips the stored value, with the menu's click.
  void Toggle();
  void Refresh();
};

}  // namespace menus
