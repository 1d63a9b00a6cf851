#pragma once
// What the UI's pointer handling and its drawing share: the canvases in drawing order and the
// rows of an open dropdown list.
#include <algorithm>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace platform::ui_layout {

// The top-level canvases, lowest sortingOrder first, then in creation order.
inline void SortedCanvases(const Scene& scene, std::vector<const GameObject*>& out) {
  out.clear();
  for (const auto& o : scene.Objects()) {
    if (!o->Parent() && o->GetComponent<Canvas>()) out.push_back(o.get());
  }
  std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
    const int sa = a->GetComponent<Canvas>()->sortingOrder;
    const int sb = b->GetComponent<Canvas>()->sortingOrder;
    return sa != sb ? sa < sb : a->Id() < b->Id();
  });
}

// Row i of an open dropdown's list of `count`: below the box, or above it where the screen ends.
inline Rect DropdownRow(const Rect& box, int i, int count) {
  const float h = box.half.y * 2;
  Rect row{{box.center.x, box.center.y - h * static_cast<float>(i + 1)}, box.half};
  if (box.center.y - h * static_cast<float>(count) - box.half.y < 0) {
    row.center.y = box.center.y + h * static_cast<float>(count - i);
  }
  return row;
}

inline Rect Screen(int w, int h) {
  return {{w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}};
}

}  // namespace platform::ui_layout
