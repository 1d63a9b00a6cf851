// The UI's drawing: canvases in order, each node's image, slider, dropdown and label, faded by
// its FadeGroups, then an open dropdown's list over everything.
#include <algorithm>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace platform {

// Refreshes canvases_ and walks each root from opacity 1 and the full screen rectangle. The open
// list waits until the walk is done, since a canvas drawn later would cover it.
void Engine::RenderUi(DrawList& out) {
  ui_layout::SortedCanvases(*scene_, canvases_);
  const float s = UiRect::CanvasScale(screenW_, screenH_);
  const Rect screen = ui_layout::Screen(screenW_, screenH_);
  for (const GameObject* c : canvases_) RenderUiNode(out, *c, 1, screen, s);
  // The open dropdown's list goes over everything else.
  if (auto* dd = dynamic_cast<Dropdown*>(openDropdown_.Get())) {
    // A list whose dropdown was deactivated closes instead of being drawn. Both the widget's flag
    // and openDropdown_ are cleared, or the next press would still go to a list nobody sees.
    if (!dd->Object().ActiveInHierarchy()) {
      dd->SetOpen(false);
      openDropdown_.Reset();
      return;
    }
    const Rect box = UiRect::ScreenRect(dd->Object(), screenW_, screenH_);
    const int n = static_cast<int>(dd->options.size());
    for (int k = 0; k < n; ++k) {
      // ProcessPointer tests presses with the same function and box, so a row is picked exactly
      // where it is drawn.
      const Rect row = ui_layout::DropdownRow(box, k, n);
      const bool current = k == dd->Value();
      out.RoundedBox(row.center, row.half, 12 * s,
                     current ? Color::FromBytes(60, 110, 170) : Color::FromBytes(36, 44, 70));
      out.Text(dd->options[static_cast<size_t>(k)], row.center, row.half.y * 0.9f, {1, 1, 1, 1});
    }
  }
}

void Engine::RenderUiNode(DrawList& out, const GameObject& o, float opacity, Rect parent,
                          float scale) {
  // The node's own flag is enough: an inactive parent returns before its children are reached.
  if (!o.ActiveSelf()) return;
  const Rect r = UiRect::Within(o, parent, scale);
  if (const auto* f = o.GetComponent<FadeGroup>()) opacity *= f->opacity;
  // Opacity is a product down the tree (0.5 under 0.5 gives 0.25), so a hidden node ends the walk
  // for its whole subtree.
  if (opacity <= 0.001f) return;

  const auto* button = o.GetComponent<Button>();
  if (const auto* img = o.GetComponent<Image>(); img && img->enabled) {
    Color c = img->color;
    // Disabled takes precedence over pressed. White turns into 0.72, 0.72, 0.74 at 0.7 of its
    // alpha.
    if (button && !button->interactable) {
      const float grey = (c.r + c.g + c.b) / 3;
      c = {grey * 0.6f + 0.12f, grey * 0.6f + 0.12f, grey * 0.6f + 0.14f, c.a * 0.7f};
    } else if (button && button->IsPressed()) {
      c = {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
    }
    c.a *= opacity;
    const SpriteRecipe* recipe =
        img->sprite.empty() ? nullptr : img->recipe.Get(sprites_, img->sprite);
    if (recipe) {
      Vec2 unit{r.half.x * 2, r.half.y * 2};
      // The sprite gets a square on the shorter side: a 200 x 100 rectangle paints it at 100 x
      // 100, centred.
      if (img->preserveAspect) unit.x = unit.y = std::min(unit.x, unit.y);
      PaintSprite(out, *recipe, img->recipe, o, r.center, unit, o.Rotation(), c);
    } else {
      out.RoundedBox(r.center, r.half, img->cornerRadius * scale, c);
    }
  }
  if (const auto* sl = o.GetComponent<Slider>()) {
    // An empty or reversed range would divide by zero or flip the slider, so it draws at the left
    // end. Value 2.5 in 0..10 gives 0.25.
    const float f = sl->maxValue > sl->minValue
                        ? Clamp01((sl->Value() - sl->minValue) / (sl->maxValue - sl->minValue))
                        : 0;
    const float th = std::max(4.0f, r.half.y * 0.3f);
    out.RoundedBox(r.center, {r.half.x, th}, th, Color::FromBytes(50, 58, 86).WithAlpha(opacity));
    const float left = r.center.x - r.half.x;
    const float x = left + 2 * r.half.x * f;
    if (f > 0) {
      out.RoundedBox({(left + x) * 0.5f, r.center.y}, {(x - left) * 0.5f, th}, th,
                     sl->fill.WithAlpha(opacity));
    }
    out.Circle({x, r.center.y}, r.half.y * 0.85f, Color{1, 1, 1, opacity});
  }
  if (const auto* dd = o.GetComponent<Dropdown>()) {
    out.RoundedBox(r.center, r.half, 14 * scale, Color::FromBytes(36, 44, 70).WithAlpha(opacity));
    // The value may lie outside the options, for example when there are none; the box is then
    // drawn without text.
    if (dd->Value() >= 0 && dd->Value() < static_cast<int>(dd->options.size())) {
      out.Text(dd->options[static_cast<size_t>(dd->Value())], r.center, r.half.y * 0.9f,
               Color{1, 1, 1, opacity});
    }
    // The caret sits one half-height in from the right edge and points down, as y runs up. With
    // half 100 x 20 around 0, cx is 80 and k is 6.
    const float cx = r.center.x + r.half.x - r.half.y, cy = r.center.y, k = r.half.y * 0.3f;
    const Vec2 caret[3] = {{cx - k, cy + k * 0.5f}, {cx + k, cy + k * 0.5f}, {cx, cy - k * 0.7f}};
    out.Polygon(caret, 3, Color{1, 1, 1, opacity});
  }
  if (const auto* lb = o.GetComponent<Label>(); lb && lb->enabled && !lb->text.empty()) {
    Vec2 anchor = r.center;
    if (lb->align == TextAlign::Left) anchor.x = r.center.x - r.half.x;
    if (lb->align == TextAlign::Right) anchor.x = r.center.x + r.half.x;
    out.Text(lb->text, anchor, lb->size * scale, lb->color.WithAlpha(lb->color.a * opacity),
             lb->align, lb->bold);
  }
  // Children come after the node's own parts, so they paint over them, and they inherit its
  // rectangle and accumulated opacity.
  for (const GameObject* child : o.Children()) RenderUiNode(out, *child, opacity, r, scale);
}

}  // namespace platform
