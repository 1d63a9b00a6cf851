/*
 * On creation, draws one of five number lists at random, takes the entry at the object's scene-set
 * position and passes it to the Animator as an integer parameter. A position outside the list or a
 * missing Animator is logged and ends the setup there.
 */
#include "effects/background_animation.h"

#include <string>

namespace effects {

const std::vector<int>& BackgroundAnimation::Recipe(int r) const {
  switch (r) {
    case 1:
      return recipe1;
    case 2:
      return recipe2;
    case 3:
      return recipe3;
    case 4:
      return recipe4;
    default:
      return recipe5;
  }
}

void BackgroundAnimation::OnCreate() {
  anim = Object().GetComponent<platform::Animator>();
  const int r = GetEngine().GetRandom().Range(1, 6);
  const std::vector<int>& recipe = Recipe(r);
  if (position < 0 || static_cast<size_t>(position) >= recipe.size()) {
    GetEngine().GetLog().Error("BackgroundAnimation on \"" + Object().Name() + "\": position " +
                               std::to_string(position) + " is outside the recipe");
    return;
  }
  // Stored before the Animator check, so Describe reports the entry even when no Animator can
  // receive it.
  animationType = recipe[static_cast<size_t>(position)];
  if (!anim) {
    GetEngine().GetLog().Error("BackgroundAnimation on \"" + Object().Name() +
                               "\": no Animator on the object");
    return;
  }
  anim->SetInteger(kAnimationParameter, animationType);
}

void BackgroundAnimation::Describe(platform::FieldWriter& out) const {
  out.Field("position", position);
  out.Field("animationType", animationType);
}

}  // namespace effects
