/*
 * Keeps the switch's state in the settings store alone; drawing and Describe read it back through
 * On.
 */
#include "menus/option_switch.h"

namespace menus {

bool OptionSwitch::On() const {
  return GetEngine().Store().GetInt(key, defaultValue) != 0;
}

void OptionSwitch::Toggle() {
  if (clickSource) clickSource->Play();
  GetEngine().Store().SetInt(key, On() ? 0 : 1);
  // No frame hook redraws the switch, so the flip must do it.
  Refresh();
}

void OptionSwitch::Refresh() {
  const bool on = On();
  if (track) track->color = on ? onColor : offColor;
  if (knob) knob->position.x = on ? knobTravel : -knobTravel;
}

void OptionSwitch::Describe(platform::FieldWriter& out) const {
  out.Field("key", key);
  out.Field("on", On());
}

}  // namespace menus
