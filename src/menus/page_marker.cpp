/*
 * Derives the marker's scale and opacity from its sorting order every frame, so changing
 * sortingOrder is enough.
 */
#include "menus/page_marker.h"

namespace menus {

void PageMarker::Apply() {
  const float scale = InFront() ? 1.0f : 0.72f;
  Object().SetLocalScale({scale, scale, 1});
  if (auto* image = Object().GetComponent<platform::Image>()) {
    image->color.a = InFront() ? 1.0f : 0.45f;
  }
}

}  // namespace menus
