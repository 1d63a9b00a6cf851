#pragma once
// A scene: the objects in creation order, their sequences and their contacts.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {

class ContactShape;

// A contact shape in world units, worked out once per physics step.
struct ContactGeometry {
  bool circle = false;
  Vec2 c;
  Vec2 half;
  float r = 0;
  Vec2 lo, hi;  // bounding box
  const GameObject* object = nullptr;
  uint32_t layer = 0, mask = 0;
};

// What tests watch of the contact finder: every contact as it begins (before its handlers run),
// and, when asked, each step's overlaps checked against a test of every pair.
struct ContactAudit {
  std::function<void(const GameObject& a, const GameObject& b)> began;
  bool checkEveryPair = false;
  uint64_t stepsChecked = 0;
  uint64_t mismatches = 0;  // steps whose overlaps differed from the test of every pair
};

enum class ScenePhase { Building, Creating, Starting, Running, Unloading };

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  Engine& GetEngine() const { return *engine_; }
  ScenePhase Phase() const { return phase_; }

  // A new object at the end of the creation order, under `parent` (top level when none).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of the template with its children and components (state copied as it stands), at a
  // world position with the identity rotation, at the top level, its own active flag `active`.
  GameObject& Clone(const GameObject& templ, Vec3 worldPosition, bool active = true);
  // Takes effect at the end of the current frame; OnDestroy runs then.
  void Destroy(GameObject& object);

  // By a bare name when it is unique, or a path of names "Panel/Button" from any ancestor
  // (each further name may sit at any depth below the previous). Inactive objects count.
  GameObject* Find(std::string_view nameOrPath) const;
  std::vector<GameObject*> FindAll(std::string_view nameOrPath) const;
  // The active (in the hierarchy) objects with the tag, in creation order.
  void FindWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  std::vector<GameObject*> FindWithTag(std::string_view tag) const;
  GameObject* FindFirstWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const {
    for (const auto& o : objects_) {
      if (auto* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

  // Starts a timed sequence that belongs to `owner`.
  void StartSequence(Sequence seq, GameObject& owner);
  SequenceRunner& Sequences() { return sequences_; }

  // Engine-side steps of the frame; see Engine::RunFrame for their order.
  void RunCreation();
  void StepPhysics(float step);
  void RunFrameHooks();
  void ResumeSequences(double clock, uint64_t frame);
  void FlushDestroys();
  void Unload();

  // Internal: an object became active in the hierarchy / inactive.
  void ObjectActivated(GameObject& object);
  void ObjectDeactivated(GameObject& object);
  void EnsureStarted(Component& c);
  static void MarkCreated(Component& c) { c.created_ = true; }

 private:
  // The steps of StepPhysics and RunFrameHooks.
  void RunHook(void (Component::*hook)());
  void MoveBodies(float step);
  void FindOverlaps();  // into current_, in creation order
  void ReportNewContacts();
  void CheckEveryPair();  // ContactAudit::checkEveryPair
  void CollectShapes();
  void RemovePairsOf(const ContactShape* shape);
  GameObject& CloneInto(const GameObject& templ, GameObject* parent);

  Engine* engine_;
  std::string name_;
  ScenePhase phase_ = ScenePhase::Building;
  uint32_t nextId_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> destroyBatch_, doomed_;  // scratch of FlushDestroys
  SequenceRunner sequences_;

  struct Pair {
    ContactShape* a;
    ContactShape* b;
    bool operator==(const Pair&) const = default;
  };
  std::vector<ContactShape*> shapes_;
  std::vector<ContactGeometry> geometry_;  // of shapes_, same order
  // The contact finder's shapes of one layer and mask, and their extent.
  struct SweepEntry {
    uint32_t index;  // into geometry_
    float lo, hi;    // along the sweep's axis
  };
  struct ContactGroup {
    uint32_t layer = 0, mask = 0;
    std::vector<SweepEntry> members;
    float loX = 0, hiX = 0, loY = 0, hiY = 0;
    int sortedAlong = -1;  // the axis members are sorted along this step
    void Add(uint32_t index, const ContactGeometry& g);
  };
  ContactGroup& GroupOf(uint32_t layer, uint32_t mask);
  void SortAlong(ContactGroup& group, int axis);
  void SweepWithin(ContactGroup& group, int axis);
  void SweepAcross(ContactGroup& first, ContactGroup& second, int axis);
  void TestPair(uint32_t i, uint32_t j, int axis);
  std::vector<ContactGroup> groups_;  // kept from step to step, with their storage
  std::vector<Pair> previous_;        // the last step's pairs, sorted by address
  std::vector<std::pair<uint32_t, uint32_t>> hits_;
  std::vector<Pair> overlaps_;
  std::vector<Pair> current_;
  std::vector<Pair> fresh_;
  std::vector<Pair> reference_;  // of CheckEveryPair
};

}  // namespace platform
