/*
 * Keeps the object tree's links, activity, transforms and component ownership. Nothing derived is
 * cached: activity and world transforms are worked out by walking the parent links on each call,
 * so a change to an ancestor shows at once in its descendants. The scene is told when an object's
 * own flag changes its activity in the hierarchy, and the scene's phase decides whether an
 * attached component is created on the spot.
 */
#include "platform/object.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/scene.h"

namespace platform {

Scene& Component::GetScene() const {
  return object_->GetScene();
}
Engine& Component::GetEngine() const {
  return object_->GetScene().GetEngine();
}

GameObject::GameObject(Scene& scene, std::string name, uint32_t id)
    : scene_(&scene), name_(std::move(name)), id_(id) {}

GameObject::~GameObject() {
  // Tokens die before the members do, so a Weak followed from a component's destructor already
  // gives null.
  token_->alive = false;
  for (auto& c : components_) c->token_->alive = false;
}

bool GameObject::IsUnder(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (o == ancestor) return true;
  }
  return false;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  activeSelf_ = active;
  // Under an inactive ancestor the flag is stored, but the object stays inactive either way, so
  // the scene isn't called.
  if (!parentActive) return;
  if (active) {
    scene_->ObjectActivated(*this);
  } else {
    scene_->ObjectDeactivated(*this);
  }
}

void GameObject::SetParent(GameObject* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

Vec3 GameObject::WorldScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = parent_; p; p = p->parent_) {
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  }
  return s;
}

float GameObject::WorldRotation() const {
  float r = rotation_;
  for (const GameObject* p = parent_; p; p = p->parent_) r += p->rotation_;
  return r;
}

Vec3 GameObject::LocalToWorld(Vec3 p) const {
  // Scale, then rotate about z, then translate, from this object up to the top.
  for (const GameObject* o = this; o; o = o->parent_) {
    // With scale 2, rotation 90 and position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), (0,
    // 2, 0), then (5, 2, 0).
    Vec3 s{p.x * o->localScale_.x, p.y * o->localScale_.y, p.z * o->localScale_.z};
    if (o->rotation_ != 0) {
      const float a = o->rotation_ * 3.14159265358979f / 180.0f;
      const float c = std::cos(a), sn = std::sin(a);
      s = {s.x * c - s.y * sn, s.x * sn + s.y * c, s.z};
    }
    p = s + o->localPosition_;
  }
  return p;
}

Vec3 GameObject::WorldPosition() const {
  return parent_ ? parent_->LocalToWorld(localPosition_) : localPosition_;
}

void GameObject::SetWorldPosition(Vec3 w) {
  if (!parent_) {
    localPosition_ = w;
    return;
  }
  // Invert the parent's transform (scale and rotation about z).
  const Vec3 origin = parent_->LocalToWorld({0, 0, 0});
  Vec3 d = w - origin;
  const float a = -parent_->WorldRotation() * 3.14159265358979f / 180.0f;
  if (a != 0) {
    const float c = std::cos(a), sn = std::sin(a);
    d = {d.x * c - d.y * sn, d.x * sn + d.y * c, d.z};
  }
  const Vec3 s = parent_->WorldScale();
  // A zero parent scale can't be divided out, so that axis gets 0.
  localPosition_ = {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  // The component stays at this heap address even if OnCreate attaches more and the vector
  // reallocates.
  Component& ref = *c;
  components_.push_back(std::move(c));
  // Added to a live, active object: it gets its creation hook now and starts before its frame.
  if (scene_->Phase() != ScenePhase::Building && ActiveInHierarchy()) {
    ref.created_ = true;
    ref.OnCreate();
  }
}

}  // namespace platform
