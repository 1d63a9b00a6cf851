#pragma once
// Keeps an object under another one: each frame it takes the target's world x and keeps its own
// y (the lane's light under the piece, which moves between lanes at once).
#include "platform/engine.h"

namespace effects {

class FollowX : public platform::ComponentOf<FollowX> {
 public:
  static constexpr const char* kTypeName = "FollowX";
  platform::GameObject* target = nullptr;  // set in the scene
  void OnFrame() override;
};

}  // namespace effects
