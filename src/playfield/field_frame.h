#pragma once
// Lays the frame image around the play field's lanes as the camera shows them, on every screen:
// the full layout on a 9:16 screen, the fitted one (82 %, lowered) on narrower screens, and
// whatever the window is resized to. Where the lanes run past the screen's edge, the frame stops
// at the edge, so all four of its sides stay visible.
#include "platform/components.h"
#include "platform/engine.h"

namespace playfield {

class FieldFrame : public platform::ComponentOf<FieldFrame> {
 public:
  static constexpr const char* kTypeName = "FieldFrame";

  platform::GameObject* playField = nullptr;  // set in the scene: "PlayableObjects"

  void OnSceneStart() override;
  void OnFrame() override { Follow(); }

  // The lanes' rectangle in screen pixels (centre and half size), clipped to the screen.
  static bool LanesOnScreen(const platform::GameObject& field, const platform::Camera& camera,
                            int screenW, int screenH, platform::Vec2& center, platform::Vec2& half);

 private:
  void Follow();
  const platform::Camera* camera_ = nullptr;  // the scene's, found once
};

}  // namespace playfield
