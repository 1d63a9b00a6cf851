#pragma once
// UI widgets on a canvas laid out in reference pixels (1080 x 1920) and scaled to the screen.
//
// Layout: the canvas spans the whole screen at scale s = min(W / 1080, H / 1920), so one of its
// sides is the reference side and the other is longer. A UiRect sits at `anchor` (0..1 of its
// parent's rectangle) plus `position` (reference pixels, y up), with `size` in reference pixels,
// multiplied by the object's local scale. Drawing follows the hierarchy (parents first, children
// in order); a fade group multiplies the opacity of everything under it.
//
// Pointer: a press that begins on an interactable button (or slider, or dropdown) goes to that
// widget and is not passed on to the game as a touch. A click fires when the press is released
// on the same button. Widgets under a fade group at opacity 0 take no presses and let them
// through. Widgets under a fade group on its way in or out (seen at an opacity between 0 and 1)
// take no presses either but swallow them: a panel that is leaving or not fully in cannot be
// clicked, and what it covers cannot be reached through it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/draw_list.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace platform {

inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

struct Rect {
  Vec2 center;
  Vec2 half;
  bool Contains(Vec2 p) const {
    return p.x >= center.x - half.x && p.x <= center.x + half.x && p.y >= center.y - half.y &&
           p.y <= center.y + half.y;
  }
};

// Marks the root of a UI hierarchy. Higher sortingOrder canvases draw later (on top).
class Canvas : public ComponentOf<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  int sortingOrder = 0;
};

class UiRect : public ComponentOf<UiRect> {
 public:
  static constexpr const char* kTypeName = "UiRect";
  Vec2 anchor{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100, 100};
  // Screen rectangle in pixels for a screen of w x h.
  static Rect ScreenRect(const GameObject& o, int w, int h);
  static float CanvasScale(int w, int h);
  // The node's rectangle inside its parent's at canvas scale `scale`: the parent's own when the
  // node has no UiRect.
  static Rect Within(const GameObject& node, Rect parent, float scale);
};

class Label : public ComponentOf<Label> {
 public:
  static constexpr const char* kTypeName = "Label";
  std::string text;
  Color color;
  bool enabled = true;
  float size = 48;  // reference pixels
  TextAlign align = TextAlign::Center;
  bool bold = false;
  void Describe(FieldWriter& out) const override {
    out.Field("text", text);
    out.Field("color", color);
    out.Field("enabled", enabled);
  }
};

// An image: a sprite recipe filling the rectangle, or a plain rounded box when no sprite is set.
class Image : public ComponentOf<Image> {
 public:
  static constexpr const char* kTypeName = "Image";
  std::string sprite;
  Color color;
  bool enabled = true;
  float cornerRadius = 0;  // reference pixels, for the plain box
  bool preserveAspect = false;
  RecipeRef recipe;  // of `sprite`, for drawing
  void Describe(FieldWriter& out) const override {
    out.Field("sprite", sprite);
    out.Field("color", color);
    out.Field("enabled", enabled);
  }
};

// Click handlers: those bound by the scene, then those that code added, each in order.
class Button : public ComponentOf<Button> {
 public:
  static constexpr const char* kTypeName = "Button";
  using Handler = std::function<void()>;
  bool interactable = true;

  void BindInScene(Handler h) { sceneHandlers_.push_back(std::move(h)); }
  // Code-added handler; the id removes it again.
  int AddListener(Handler h);
  void RemoveListener(int id);
  void RemoveAllListeners();  // code-added ones only; the scene's stay
  int HandlerCount() const {
    return static_cast<int>(sceneHandlers_.size() + codeHandlers_.size());
  }
  int CodeHandlerCount() const { return static_cast<int>(codeHandlers_.size()); }
  void Click();
  bool IsPressed() const { return pressed_; }
  void SetPressed(bool p) { pressed_ = p; }
  void Describe(FieldWriter& out) const override {
    out.Field("interactable", interactable);
    out.Field("handlers", HandlerCount());
  }

 private:
  std::vector<Handler> sceneHandlers_;
  std::vector<std::pair<int, Handler>> codeHandlers_;
  int nextId_ = 1;
  bool pressed_ = false;
};

class Slider : public ComponentOf<Slider> {
 public:
  static constexpr const char* kTypeName = "Slider";
  using Handler = std::function<void(float)>;
  float minValue = 0, maxValue = 1;
  bool interactable = true;
  Color fill = Color::FromBytes(90, 200, 250);
  float Value() const { return value_; }
  // Fires the change handlers when the value changes, as a player's drag does.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void OnValueChanged(Handler h) { handlers_.push_back(std::move(h)); }
  void Describe(FieldWriter& out) const override {
    out.Field("value", value_);
    out.Field("interactable", interactable);
  }

 private:
  float value_ = 0;
  std::vector<Handler> handlers_;
};

class Dropdown : public ComponentOf<Dropdown> {
 public:
  static constexpr const char* kTypeName = "Dropdown";
  using Handler = std::function<void(int)>;
  std::vector<std::string> options;
  bool interactable = true;
  int Value() const { return value_; }
  void SetValue(int v);  // fires the change handlers when the value changes
  void SetValueWithoutNotify(int v);
  void OnValueChanged(Handler h) { handlers_.push_back(std::move(h)); }
  bool IsOpen() const { return open_; }
  void SetOpen(bool open) { open_ = open; }
  void Describe(FieldWriter& out) const override {
    out.Field("value", value_);
    out.Field("open", open_);
  }

 private:
  int value_ = 0;
  bool open_ = false;
  std::vector<Handler> handlers_;
};

// Opacity applied to everything under the object.
class FadeGroup : public ComponentOf<FadeGroup> {
 public:
  static constexpr const char* kTypeName = "FadeGroup";
  float opacity = 1;
  void Describe(FieldWriter& out) const override { out.Field("opacity", opacity); }
  // The opacity a player sees the object with: the product of the fade groups on it and above it.
  static float SeenOpacity(const GameObject& o);
  // Below this the object is not seen at all.
  static constexpr float kHidden = 0.001f;
  // Seen, but not fully: a fade is running over it.
  static bool Fading(float seen) { return seen > kHidden && seen < 1.0f; }
};

}  // namespace platform
