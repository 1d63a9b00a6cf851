/*
 * Lays out UI rectangles in pixels and runs the click and value changes of the controls. Both
 * layout and opacity follow an object's chain of parents, each ancestor adding its part. Controls
 * call copies of their handler lists, so a handler may change the list while it runs.
 */
#include "platform/ui.h"

#include <algorithm>
#include <array>

namespace platform {

float UiRect::CanvasScale(int w, int h) {
  // The smaller ratio lets the whole reference canvas fit: 2 times the width and 1.5 times the
  // height give 1.5.
  return std::min(static_cast<float>(w) / kReferenceWidth,
                  static_cast<float>(h) / kReferenceHeight);
}

Rect UiRect::ScreenRect(const GameObject& o, int w, int h) {
  const float s = CanvasScale(w, h);
  // Walk up to the canvas, then lay out downwards.
  std::array<const GameObject*, 64> chain{};
  size_t n = 0;
  for (const GameObject* p = &o; p && n < chain.size(); p = p->Parent()) chain[n++] = p;
  Rect r{{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f},
         {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f}};
  // Starts from the full screen at the topmost object kept; the chain holds 64 levels at most.
  for (size_t i = n; i-- > 0;) r = Within(*chain[i], r, s);
  return r;
}

Rect UiRect::Within(const GameObject& node, Rect parent, float scale) {
  const UiRect* u = node.GetComponent<UiRect>();
  // An object without a UiRect passes its parent's rectangle on unchanged.
  if (!u) return parent;
  const Vec3 sc = node.LocalScale();
  // Anchor 0 is the parent's low edge, 0.5 its centre and 1 its high edge.
  const Vec2 anchorPx{parent.center.x - parent.half.x + 2 * parent.half.x * u->anchor.x,
                      parent.center.y - parent.half.y + 2 * parent.half.y * u->anchor.y};
  return {{anchorPx.x + u->position.x * scale, anchorPx.y + u->position.y * scale},
          {u->size.x * 0.5f * scale * sc.x, u->size.y * 0.5f * scale * sc.y}};
}

int Button::AddListener(Handler h) {
  // Ids are not reused, so removing an old one cannot hit a newer handler.
  const int id = nextId_++;
  codeHandlers_.emplace_back(id, std::move(h));
  return id;
}

void Button::RemoveListener(int id) {
  codeHandlers_.erase(std::remove_if(codeHandlers_.begin(), codeHandlers_.end(),
                                     [&](const auto& p) { return p.first == id; }),
                      codeHandlers_.end());
}

void Button::RemoveAllListeners() {
  codeHandlers_.clear();
}

void Button::Click() {
  // Copies: a handler may add or remove handlers, or unload the scene.
  auto scene = sceneHandlers_;
  auto code = codeHandlers_;
  for (auto& h : scene) h();
  for (auto& [id, h] : code) h();
}

float FadeGroup::SeenOpacity(const GameObject& o) {
  float a = 1;
  for (const GameObject* p = &o; p; p = p->Parent()) {
    if (const auto* f = p->GetComponent<FadeGroup>()) a *= f->opacity;
  }
  return a;
}

void Slider::SetValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  // An unchanged value calls no handler, which also ends loops between controls that set each
  // other.
  if (v == value_) return;
  value_ = v;
  auto hs = handlers_;
  for (auto& h : hs) h(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = std::clamp(v, minValue, maxValue);
}

void Dropdown::SetValue(int v) {
  // Without options there is no range yet, and the value is taken as given.
  if (!options.empty()) v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  auto hs = handlers_;
  for (auto& h : hs) h(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
  if (!options.empty()) v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  value_ = v;
}

}  // namespace platform
