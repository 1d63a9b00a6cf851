#pragma once
// Starts one of ten background animations on its object, through a recipe drawn at random.
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"

namespace effects {

class BackgroundAnimation : public platform::ComponentOf<BackgroundAnimation> {
 public:
  static constexpr const char* kTypeName = "BackgroundAnimation";
  // The Animator parameter that selects the animation.
  static constexpr const char* kAnimationParameter = "animation";

  int position = 0;       // set in the scene: which entry of the drawn recipe, 0..9
  int animationType = 0;  // the entry taken, 1..10
  platform::Animator* anim = nullptr;
  // Each recipe holds every number 1..10 once, so objects sharing a recipe never repeat one.
  std::vector<int> recipe1{10, 3, 8, 7, 6, 5, 4, 9, 2, 1};
  std::vector<int> recipe2{8, 6, 4, 2, 1, 3, 5, 7, 10, 9};
  std::vector<int> recipe3{9, 7, 5, 3, 2, 1, 10, 8, 6, 4};
  std::vector<int> recipe4{7, 9, 3, 5, 10, 8, 6, 1, 4, 2};
  std::vector<int> recipe5{1, 2, 7, 4, 5, 6, 3, 10, 9, 8};

  void OnCreate() override;
  void Describe(platform::FieldWriter& out) const override;

  // The recipe drawn for r = 1..5.
  const std::vector<int>& Recipe(int r) const;
};

}  // namespace effects
