/*
 * Builds a UI node in two steps: Node creates the object with its rect, then AddImage or AddLabel
 * puts something visible on that same object. Picture runs both steps for a sprite. Node returns
 * the object and the others return the component they added, so a layout can set further fields
 * through the reference.
 */
#pragma once
// The few lines every scene layout repeats: a UI node with its rect, and the image or label on it.
#include <string>
#include <utility>

#include "platform/scene.h"
#include "platform/ui.h"

namespace scenes::build {

// The anchor comes last and defaults to {0.5, 0.5}, so a layout passes it just for nodes placed
// against another point.
inline platform::GameObject& Node(platform::Scene& s, std::string name,
                                  platform::GameObject* parent, platform::Vec2 position,
                                  platform::Vec2 size, platform::Vec2 anchor = {0.5f, 0.5f}) {
  platform::GameObject& o = s.CreateObject(std::move(name), parent);
  auto& r = o.AddComponent<platform::UiRect>();
  r.anchor = anchor;
  r.position = position;
  r.size = size;
  return o;
}

inline platform::Image& AddImage(platform::GameObject& o, std::string sprite, platform::Color color,
                                 float corner = 0, bool preserveAspect = true) {
  auto& img = o.AddComponent<platform::Image>();
  img.sprite = std::move(sprite);
  img.color = color;
  img.cornerRadius = corner;
  img.preserveAspect = preserveAspect;
  return img;
}

inline platform::Label& AddLabel(platform::GameObject& o, std::string text, float size,
                                 platform::Color color,
                                 platform::TextAlign align = platform::TextAlign::Center,
                                 bool bold = false) {
  auto& l = o.AddComponent<platform::Label>();
  l.text = std::move(text);
  l.size = size;
  l.color = color;
  l.align = align;
  l.bold = bold;
  return l;
}

// Passes on neither corner nor aspect, so the image gets corner radius 0 and a preserved aspect;
// call Node and AddImage yourself for other values.
inline platform::Image& Picture(platform::Scene& s, std::string name, platform::GameObject* parent,
                                platform::Vec2 position, platform::Vec2 size, std::string sprite,
                                platform::Color color = {1, 1, 1, 1},
                                platform::Vec2 anchor = {0.5f, 0.5f}) {
  platform::GameObject& o = Node(s, std::move(name), parent, position, size, anchor);
  return AddImage(o, std::move(sprite), color);
}

}  // namespace scenes::build
