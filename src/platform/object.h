#pragma once
// Objects and components: the scene tree that the game is built from.
//
// Hook order (tested in tests/platform/lifecycle_test.cpp):
//  - Building a scene constructs every object and calls no hook. Then every component of every
//    object active in the hierarchy gets OnCreate, in creation order, then every one of them gets
//    OnSceneStart, in creation order; then the first frame runs.
//  - An object that becomes active in the hierarchy for the first time later (activated, or cloned
//    active) gets OnCreate at that moment and OnSceneStart before its first physics step or frame.
//  - Creation order: objects in the order they were created, each object's components in the
//    order they were added.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace platform {

class Engine;
class Scene;
class GameObject;
class FieldWriter;

// Shared by an object or component and every weak reference to it; dead once destroyed.
struct LifeToken {
  bool alive = true;
};

class Component {
 public:
  virtual ~Component() = default;

  virtual void OnCreate() {}
  virtual void OnSceneStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnContactBegin(GameObject& /*other*/) {}
  virtual void OnDestroy() {}
  // Describes the component's state for the drive protocol's inspect command.
  virtual void Describe(FieldWriter& /*out*/) const {}
  virtual const char* TypeName() const = 0;
  // Identifies the concrete class cheaply (see ComponentOf); none for other components.
  virtual const void* ExactType() const { return nullptr; }
  // The same, kept in the component: no call at all (GetComponent runs many times a frame).
  const void* TypeTag() const { return typeTag_; }
  // A copy of the component as it stands, for cloning templates.
  virtual std::unique_ptr<Component> Clone() const = 0;

  GameObject& Object() const { return *object_; }
  Scene& GetScene() const;
  Engine& GetEngine() const;
  bool IsCreated() const { return created_; }
  const std::shared_ptr<LifeToken>& Token() const { return token_; }

 protected:
  Component() = default;
  Component(const Component& o) : typeTag_(o.typeTag_), token_(std::make_shared<LifeToken>()) {}
  void SetTypeTag(const void* tag) { typeTag_ = tag; }
  Component& operator=(const Component&) { return *this; }

 private:
  friend class GameObject;
  friend class Scene;
  const void* typeTag_ = nullptr;
  GameObject* object_ = nullptr;
  bool created_ = false;
  bool started_ = false;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

// Base for concrete components: gives the copy used by cloning and the type name.
template <class Derived>
class ComponentOf : public Component {
 public:
  ComponentOf() { SetTypeTag(StaticType()); }
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  const char* TypeName() const override { return Derived::kTypeName; }
  // One address per component class, so that GetComponent needs no dynamic_cast (which costs a
  // string comparison per miss) for the classes built on ComponentOf.
  static const void* StaticType() {
    static const char tag = 0;
    return &tag;
  }
  const void* ExactType() const override { return StaticType(); }
};

// A reference that becomes none when its target is destroyed (or its scene unloaded).
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* target) { Reset(target); }  // NOLINT: implicit on purpose, like a raw pointer
  void Reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? std::weak_ptr<LifeToken>(target->Token()) : std::weak_ptr<LifeToken>();
  }
  T* Get() const {
    if (!ptr_) return nullptr;
    auto t = token_.lock();
    return (t && t->alive) ? ptr_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name, uint32_t id);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  uint32_t Id() const { return id_; }

  // Active flags: its own, and in the hierarchy (its own and every ancestor's).
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (!o->activeSelf_) return false;
    }
    return !IsDestroyed();
  }
  void SetActive(bool active);

  GameObject* Parent() const { return parent_; }
  const std::vector<GameObject*>& Children() const { return children_; }
  // Keeps the local transform; appends to the new parent's children.
  void SetParent(GameObject* parent);

  // Transform: local position, local scale, rotation about z in degrees.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  float Rotation() const { return rotation_; }
  void SetRotation(float degrees) { rotation_ = degrees; }
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  Vec3 WorldScale() const;
  float WorldRotation() const;
  // A point in this object's local space to world space.
  Vec3 LocalToWorld(Vec3 p) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_base_of_v<ComponentOf<T>, T>) {
      // A class derived from T reports T's tag too, so this finds subclasses as well.
      for (const auto& c : components_) {
        if (c->TypeTag() == ComponentOf<T>::StaticType()) return static_cast<T*>(c.get());
      }
    } else {
      for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  Scene& GetScene() const { return *scene_; }
  bool IsDestroyed() const { return !token_->alive; }
  bool IsDestroyPending() const { return destroyPending_; }
  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  // True while the object is a descendant of (or is) `ancestor`.
  bool IsUnder(const GameObject* ancestor) const;

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  uint32_t id_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_;
  Vec3 localScale_{1, 1, 1};
  float rotation_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace platform
