// The UI's share of the pointer: presses on widgets, their capture until the finger lifts, clicks.
#include <algorithm>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace platform {

namespace {

// One result is shared by the walk over all canvases and overwritten at each match, so it ends up
// holding the match drawn last.
struct HitResult {
  Component* widget = nullptr;
  bool fading = false;  // seen through a fade on its way in or out: it swallows the press
};

// Components of other kinds give false, so a plain image or label does not block a press, and
// neither does a disabled widget: the press reaches what lies beneath.
bool Interactable(const Component* c) {
  if (auto* b = dynamic_cast<const Button*>(c)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(c)) return s->interactable;
  if (auto* d = dynamic_cast<const Dropdown*>(c)) return d->interactable;
  return false;
}

// Visits nodes in the order RenderUiNode draws them, with the same rectangles and opacity, so the
// last match is the one on top. Children are tested even when the point is outside their parent,
// because drawing does not clip them either.
void HitNode(const GameObject& o, float opacity, Rect parent, float scale, Vec2 p, HitResult& hit) {
  if (!o.ActiveSelf()) return;
  const Rect r = UiRect::Within(o, parent, scale);
  if (const auto* f = o.GetComponent<FadeGroup>()) opacity *= f->opacity;
  if (opacity <= FadeGroup::kHidden) return;
  if (r.Contains(p)) {
    for (const auto& c : o.Components()) {
      if (Interactable(c.get())) {
        hit.widget = c.get();  // later in drawing order wins
        // Set together with the widget, so it describes the topmost match and not a fading one
        // beneath it.
        hit.fading = opacity < 1.0f;
      }
    }
  }
  for (const GameObject* child : o.Children()) HitNode(*child, opacity, r, scale, p, hit);
}

}  // namespace

// Finds the topmost widget first and then asks whether it is a button: a slider over a button
// gives null. Fading is ignored here, so a button in a running fade is still returned.
Button* Engine::HitButton(Vec2 px) const {
  if (!scene_) return nullptr;
  std::vector<const GameObject*> canvases;
  ui_layout::SortedCanvases(*scene_, canvases);
  HitResult hit;
  const float s = UiRect::CanvasScale(screenW_, screenH_);
  const Rect screen = ui_layout::Screen(screenW_, screenH_);
  for (const GameObject* c : canvases) HitNode(*c, 1, screen, s, px, hit);
  return dynamic_cast<Button*>(hit.widget);
}

void Engine::ProcessPointer(const FrameInput& in) {
  gameInput_ = in;
  // The game's copy keeps the rest of the input but starts without touches; those the UI does not
  // take are added back below.
  gameInput_.touchCount = 0;
  if (!scene_) return;
  const float s = UiRect::CanvasScale(screenW_, screenH_);
  const Rect screen = ui_layout::Screen(screenW_, screenH_);
  for (int i = 0; i < in.touchCount; ++i) {
    const Touch& t = in.touches[static_cast<size_t>(i)];
    auto cap = std::find_if(captures_.begin(), captures_.end(),
                            [&](const Capture& c) { return c.touchId == t.id; });
    if (t.phase == TouchPhase::Began) {
      // A capture left under a reused id would be found before the new one and send this touch to
      // the old widget.
      if (cap != captures_.end()) captures_.erase(cap);
      // An open dropdown list takes any press: a row picks it, elsewhere closes it.
      if (auto* dd = dynamic_cast<Dropdown*>(openDropdown_.Get())) {
        const Rect box = UiRect::ScreenRect(dd->Object(), screenW_, screenH_);
        const int n = static_cast<int>(dd->options.size());
        int picked = -1;
        for (int k = 0; k < n; ++k) {
          if (ui_layout::DropdownRow(box, k, n).Contains(t.position)) picked = k;
        }
        // Closed before SetValue runs the change handlers, so they already see the list shut.
        // Picking the current row just closes it.
        dd->SetOpen(false);
        openDropdown_.Reset();
        if (picked >= 0) dd->SetValue(picked);
        continue;
      }
      std::vector<const GameObject*>& canvases = canvases_;
      ui_layout::SortedCanvases(*scene_, canvases);
      HitResult hit;
      for (const GameObject* c : canvases) HitNode(*c, 1, screen, s, t.position, hit);
      if (!hit.widget) {
        // No capture is recorded, so the later phases of this touch go to the game too, even when
        // the finger moves over a widget.
        gameInput_.AddTouch(t);
        continue;
      }
      if (hit.fading) {
        // Captured by nothing: the rest of this touch is neither a click nor the game's.
        captures_.push_back({t.id, Weak<Component>()});
        continue;
      }
      captures_.push_back({t.id, Weak<Component>(hit.widget)});
      if (auto* b = dynamic_cast<Button*>(hit.widget)) b->SetPressed(true);
      if (auto* sl = dynamic_cast<Slider*>(hit.widget)) {
        const Rect r = UiRect::ScreenRect(sl->Object(), screenW_, screenH_);
        // The value jumps to the finger at once. With centre 500 and half 200, a press at 400
        // gives (400 - 300) / 400 = 0.25, which is 2.5 in a range of 0..10.
        const float f = Clamp01((t.position.x - (r.center.x - r.half.x)) / (2 * r.half.x));
        sl->SetValue(sl->minValue + (sl->maxValue - sl->minValue) * f);
      }
      continue;
    }
    if (cap == captures_.end()) {
      gameInput_.AddTouch(t);
      continue;
    }
    // Null when the press was swallowed by a fade or the widget is gone. The touch then does
    // nothing but stays captured, so the game does not see it.
    Component* w = cap->widget.Get();
    const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    if (w && w->Object().ActiveInHierarchy()) {
      const Rect r = UiRect::ScreenRect(w->Object(), screenW_, screenH_);
      if (auto* b = dynamic_cast<Button*>(w)) {
        // The pressed look follows the finger off the button and back on. It is updated before
        // Click, since a handler may destroy the button.
        b->SetPressed(!ends && r.Contains(t.position));
        // A fade that began while the finger was down (another finger's click) also stops it.
        if (t.phase == TouchPhase::Ended && r.Contains(t.position) && b->interactable &&
            FadeGroup::SeenOpacity(b->Object()) >= 1.0f) {
          b->Click();
        }
      } else if (auto* sl = dynamic_cast<Slider*>(w)) {
        // The finger may leave the slider's rectangle and keep dragging; the clamp holds the value
        // at the ends. A cancelled touch leaves the last value in place.
        if (t.phase != TouchPhase::Cancelled) {
          const float f = Clamp01((t.position.x - (r.center.x - r.half.x)) / (2 * r.half.x));
          sl->SetValue(sl->minValue + (sl->maxValue - sl->minValue) * f);
        }
      } else if (auto* dd = dynamic_cast<Dropdown*>(w)) {
        if (t.phase == TouchPhase::Ended && r.Contains(t.position) && dd->interactable &&
            FadeGroup::SeenOpacity(dd->Object()) >= 1.0f) {
          // Opening on release means the list first meets the pointer with the next press.
          dd->SetOpen(true);
          openDropdown_.Reset(dd);
        }
      }
    }
    if (ends) {
      // Looked up again: a click handler may have loaded a scene, which drops every capture.
      auto done = std::find_if(captures_.begin(), captures_.end(),
                               [&](const Capture& c) { return c.touchId == t.id; });
      if (done != captures_.end()) captures_.erase(done);
    }
  }
}

}  // namespace platform
