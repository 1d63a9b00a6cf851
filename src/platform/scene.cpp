/*
 * Owns a scene's objects and takes their components through creation, start, step and frame hooks,
 * contacts and destruction. The phase decides whether activating an object runs its OnCreate at
 * once or leaves it to RunCreation. A physics step runs the hooks, moves the bodies, sweeps the
 * enabled shapes for overlapping pairs and reports the pairs that the step before did not have.
 * Sequences are keyed by their owning object and end when it is switched off or destroyed. Destroy
 * only queues an object; FlushDestroys later runs the OnDestroy hooks and frees the memory, so it
 * must not be called from inside a loop over the objects.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cmath>

#include "platform/components.h"
#include "platform/engine.h"

namespace platform {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  objects_.reserve(512);
  shapes_.reserve(256);
  geometry_.reserve(256);
  groups_.reserve(8);
  previous_.reserve(256);
  hits_.reserve(256);
  overlaps_.reserve(256);
  current_.reserve(256);
  fresh_.reserve(64);
  pendingDestroy_.reserve(64);
  destroyBatch_.reserve(64);
  doomed_.reserve(64);
}

Scene::~Scene() {
  Unload();
}

// The returned reference survives later growth of the list, because the list holds owning pointers
// and the object itself does not move. Objects stay in creation order, which the hooks and the
// contact order rely on.
GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  auto o = std::make_unique<GameObject>(*this, std::move(name), nextId_++);
  GameObject& ref = *o;
  objects_.push_back(std::move(o));
  if (parent) ref.SetParent(parent);
  return ref;
}

GameObject& Scene::CloneInto(const GameObject& templ, GameObject* parent) {
  GameObject& copy = CreateObject(templ.Name(), parent);
  copy.tag_ = templ.tag_;
  copy.activeSelf_ = templ.activeSelf_;
  copy.localPosition_ = templ.localPosition_;
  copy.localScale_ = templ.localScale_;
  copy.rotation_ = templ.rotation_;
  for (const auto& c : templ.components_) {
    auto cc = c->Clone();
    cc->object_ = &copy;
    // The copy has had no hooks of its own yet, whatever the template went through; with these
    // flags left set it would never get OnCreate or OnSceneStart.
    cc->created_ = false;
    cc->started_ = false;
    copy.components_.push_back(std::move(cc));
  }
  for (const GameObject* child : templ.children_) CloneInto(*child, &copy);
  return copy;
}

GameObject& Scene::Clone(const GameObject& templ, Vec3 worldPosition, bool active) {
  const ScenePhase was = phase_;
  // Build the copy without hooks, then activate it as a whole.
  phase_ = ScenePhase::Building;
  GameObject& copy = CloneInto(templ, nullptr);
  // Held inactive so that activation happens once, for the finished subtree, after position and
  // rotation are set. The world position can be stored as the local one because the copy has no
  // parent.
  copy.activeSelf_ = false;
  copy.localPosition_ = worldPosition;
  copy.rotation_ = 0;
  phase_ = was;
  if (active) {
    if (phase_ == ScenePhase::Building) {
      // While the scene is being built only the flag is set; RunCreation later finds the active
      // object and runs its hooks.
      copy.activeSelf_ = true;
    } else {
      copy.SetActive(true);
    }
  }
  return copy;
}

void Scene::Destroy(GameObject& object) {
  // The flag keeps an object from being queued twice. Nothing is freed here, so pointers to the
  // object stay good until FlushDestroys.
  if (object.destroyPending_ || object.IsDestroyed()) return;
  object.destroyPending_ = true;
  pendingDestroy_.push_back(&object);
}

// Cuts at every slash and keeps empty parts: "a/b" gives "a" and "b", "a/" gives "a" and an empty
// part. The views point into the caller's path and must not outlive it.
static void SplitPath(std::string_view path, std::vector<std::string_view>& parts) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

// Searches every depth below the object, so a path step means "somewhere under", not "direct
// child".
static void FindBelow(const GameObject& o, std::string_view name, std::vector<GameObject*>& out) {
  for (GameObject* c : o.Children()) {
    if (c->Name() == name) out.push_back(c);
    FindBelow(*c, name, out);
  }
}

// The first part may match any living object, not just a root, and each further part narrows to
// matches below those. Inactive objects are found too. A plain name gives creation order; a path
// of several parts gives address order, because of the sort that removes duplicates.
std::vector<GameObject*> Scene::FindAll(std::string_view nameOrPath) const {
  std::vector<std::string_view> parts;
  SplitPath(nameOrPath, parts);
  std::vector<GameObject*> found;
  if (parts.empty()) return found;
  for (const auto& o : objects_) {
    if (!o->IsDestroyed() && o->Name() == parts[0]) found.push_back(o.get());
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    std::vector<GameObject*> next;
    for (GameObject* f : found) FindBelow(*f, parts[i], next);
    // One object can be reached through two matching ancestors.
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    found = std::move(next);
  }
  return found;
}

// Null means none or more than one: an ambiguous name is not resolved to its first match.
GameObject* Scene::Find(std::string_view nameOrPath) const {
  auto all = FindAll(nameOrPath);
  return all.size() == 1 ? all[0] : nullptr;
}

void Scene::FindWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  for (const auto& o : objects_) {
    if (o->Tag() == tag && o->ActiveInHierarchy()) out.push_back(o.get());
  }
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  FindWithTag(tag, out);
  return out;
}

GameObject* Scene::FindFirstWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->Tag() == tag && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

void Scene::StartSequence(Sequence seq, GameObject& owner) {
  if (!owner.ActiveInHierarchy()) return;  // an inactive object runs no sequence
  sequences_.Start(std::move(seq), &owner);
}

// The flag is set before the call, so a hook that leads back here does not start the component a
// second time. A component without OnCreate is left for later.
void Scene::EnsureStarted(Component& c) {
  if (c.created_ && !c.started_) {
    c.started_ = true;
    c.OnSceneStart();
  }
}

// Two passes, so that OnSceneStart comes after the creation pass has gone through all objects.
// Both loop by index and read the sizes afresh, because a hook may add objects or components,
// which can reallocate the lists; such additions are reached in the same pass.
void Scene::RunCreation() {
  phase_ = ScenePhase::Creating;
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->ActiveInHierarchy()) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
      // An OnCreate that switches its own object off leaves the remaining components uncreated;
      // CreateSubtree picks them up when the object is activated again.
      if (o->IsDestroyed() || !o->ActiveInHierarchy()) break;
    }
  }
  phase_ = ScenePhase::Starting;
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->ActiveInHierarchy()) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      EnsureStarted(*o->components_[k]);
      if (!o->ActiveInHierarchy()) break;
    }
  }
  phase_ = ScenePhase::Running;
}

// OnCreate for every component that never had it, in this subtree, parents first.
static void CreateSubtree(GameObject& o) {
  // An inactive child stops the descent, so its subtree waits for its own activation. Marking
  // before the call keeps a nested activation from creating the same component twice.
  if (!o.ActiveSelf() || o.IsDestroyed()) return;
  for (size_t k = 0; k < o.Components().size(); ++k) {
    Component* c = o.Components()[k].get();
    if (!c->IsCreated()) {
      Scene::MarkCreated(*c);
      c->OnCreate();
    }
  }
  for (size_t i = 0; i < o.Children().size(); ++i) CreateSubtree(*o.Children()[i]);
}

void Scene::ObjectActivated(GameObject& object) {
  if (phase_ == ScenePhase::Building || phase_ == ScenePhase::Unloading) return;
  CreateSubtree(object);
}

void Scene::ObjectDeactivated(GameObject& object) {
  sequences_.KillWhere(
      [&](const void* owner) { return static_cast<const GameObject*>(owner)->IsUnder(&object); });
}

// Shapes are gathered in object order, then component order. Their positions in this list serve as
// indices for the rest of the step, so a smaller index means an earlier shape.
void Scene::CollectShapes() {
  shapes_.clear();
  for (const auto& o : objects_) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->components_) {
      if (c->TypeTag() != ContactShape::StaticType()) continue;
      auto* s = static_cast<ContactShape*>(c.get());
      if (s->enabled) shapes_.push_back(s);
    }
  }
}

namespace {
using WorldShape = ContactGeometry;

WorldShape ToWorld(const ContactShape& s) {
  const GameObject& o = s.Object();
  const Vec3 sc = o.WorldScale();
  const Vec3 p = o.LocalToWorld({s.offset.x, s.offset.y, 0});
  WorldShape w{};
  w.c = {p.x, p.y};
  if (s.kind == ContactShape::Kind::Circle) {
    w.circle = true;
    // A circle stays a circle under uneven scale by taking the larger factor: radius 1 at scale
    // (2, 3) becomes 3. Absolute values keep a mirrored object's size positive.
    w.r = s.radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
  } else {
    w.circle = false;
    // The object's rotation does not enter the half size: boxes stay aligned with the axes, as
    // Overlap assumes.
    w.half = {s.half.x * std::fabs(sc.x), s.half.y * std::fabs(sc.y)};
  }
  const Vec2 ext = w.circle ? Vec2{w.r, w.r} : w.half;
  w.lo = w.c - ext;
  w.hi = w.c + ext;
  w.object = &o;
  w.layer = s.layer;
  w.mask = s.mask;
  return w;
}

// Comparisons are strict, so shapes that merely touch do not overlap: circles of radius 1 and 2
// with centres 3 apart give 9 < 9, false.
bool Overlap(const WorldShape& a, const WorldShape& b) {
  if (a.circle && b.circle) {
    const float dx = a.c.x - b.c.x, dy = a.c.y - b.c.y, r = a.r + b.r;
    return dx * dx + dy * dy < r * r;
  }
  if (!a.circle && !b.circle) {
    return std::fabs(a.c.x - b.c.x) < a.half.x + b.half.x &&
           std::fabs(a.c.y - b.c.y) < a.half.y + b.half.y;
  }
  const WorldShape& box = a.circle ? b : a;
  const WorldShape& cir = a.circle ? a : b;
  // The box's nearest point to the circle's centre. For a box of half size 1 at the origin and a
  // circle of radius 2.5 at (3, 0) it is (1, 0), and 4 < 6.25 is a hit.
  const float qx = std::clamp(cir.c.x, box.c.x - box.half.x, box.c.x + box.half.x);
  const float qy = std::clamp(cir.c.y, box.c.y - box.half.y, box.c.y + box.half.y);
  const float dx = cir.c.x - qx, dy = cir.c.y - qy;
  return dx * dx + dy * dy < cir.r * cir.r;
}

bool Usable(const ContactShape* s) {
  return s->enabled && s->Object().ActiveInHierarchy();
}
}  // namespace

// The order matters: velocities set by the hooks move bodies in this same step, and contacts are
// judged at the positions after the move.
void Scene::StepPhysics(float step) {
  RunHook(&Component::OnPhysicsStep);
  MoveBodies(step);
  FindOverlaps();
  ReportNewContacts();
}

void Scene::RunFrameHooks() {
  RunHook(&Component::OnFrame);
}

void Scene::RunHook(void (Component::*hook)()) {
  // Objects made by a hook get theirs from the next round on.
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = objects_[i].get();
    if (!o->ActiveInHierarchy()) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!c->created_) continue;
      // Objects made after RunCreation get their OnSceneStart here, just before their first hook.
      EnsureStarted(*c);
      (c->*hook)();
      if (!o->ActiveInHierarchy()) break;
    }
  }
}

void Scene::MoveBodies(float step) {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->ActiveInHierarchy()) continue;
    if (auto* b = o->GetComponent<Body>()) {
      if (b->velocity.x != 0 || b->velocity.y != 0) {
        const Vec3 p = o->WorldPosition();
        o->SetWorldPosition({p.x + b->velocity.x * step, p.y + b->velocity.y * step, p.z});
      }
    }
  }
}

void Scene::FindOverlaps() {
  CollectShapes();
  geometry_.clear();
  // Runs parallel to the shape list: one index names both a shape and its geometry, so neither may
  // change until the pairs are built.
  for (const ContactShape* s : shapes_) geometry_.push_back(ToWorld(*s));
  // Shapes in groups of one layer and mask: only groups that accept each other are tested, so
  // shapes that never touch their own kind (the falling shapes) cost nothing against each other.
  for (ContactGroup& g : groups_) {
    g.members.clear();
    g.sortedAlong = -1;
  }
  for (uint32_t i = 0; i < geometry_.size(); ++i) {
    const ContactGeometry& g = geometry_[i];
    // A shape at no position (NaN) touches nothing, and would break the sort's ordering.
    if (std::isnan(g.lo.x) || std::isnan(g.lo.y) || std::isnan(g.hi.x) || std::isnan(g.hi.y)) {
      continue;
    }
    GroupOf(g.layer, g.mask).Add(i, g);
  }
  hits_.clear();
  for (size_t x = 0; x < groups_.size(); ++x) {
    if (groups_[x].members.empty()) continue;
    for (size_t y = x; y < groups_.size(); ++y) {
      const ContactGroup& gx = groups_[x];
      const ContactGroup& gy = groups_[y];
      // Both sides must accept each other. Layer 1 with mask 2 meets layer 2 with mask 1, but not
      // its own group, since 1 & 2 is 0.
      if (gy.members.empty() || !(gx.layer & gy.mask) || !(gy.layer & gx.mask)) continue;
      // Along the axis the shapes spread over most: shapes in a column share their x.
      const float spreadX = std::max(gx.hiX, gy.hiX) - std::min(gx.loX, gy.loX);
      const float spreadY = std::max(gx.hiY, gy.hiY) - std::min(gx.loY, gy.loY);
      const int axis = spreadY > spreadX ? 1 : 0;
      if (x == y) {
        SweepWithin(groups_[x], axis);
      } else {
        SweepAcross(groups_[x], groups_[y], axis);
      }
    }
  }
  // The pairs in creation order, so contacts fire in the same order as a test of every pair in
  // that order would give.
  std::sort(hits_.begin(), hits_.end());
  current_.clear();
  // Indices hold for this step only, so the pairs are kept as shape pointers that the next step
  // can compare with.
  for (const auto& [i, j] : hits_) current_.push_back({shapes_[i], shapes_[j]});
  if (engine_->Contacts().checkEveryPair) CheckEveryPair();
}

// Groups stay from step to step with their members' memory. The reference is good only until the
// next new group, which may reallocate the list.
Scene::ContactGroup& Scene::GroupOf(uint32_t layer, uint32_t mask) {
  for (ContactGroup& g : groups_) {
    if (g.layer == layer && g.mask == mask) return g;
  }
  ContactGroup& g = groups_.emplace_back();
  g.layer = layer;
  g.mask = mask;
  g.members.reserve(64);
  return g;
}

void Scene::ContactGroup::Add(uint32_t index, const ContactGeometry& g) {
  if (members.empty()) {
    // The first member sets the bounds outright, since the old ones belong to an earlier step.
    loX = g.lo.x, hiX = g.hi.x, loY = g.lo.y, hiY = g.hi.y;
  } else {
    loX = std::min(loX, g.lo.x), hiX = std::max(hiX, g.hi.x);
    loY = std::min(loY, g.lo.y), hiY = std::max(hiY, g.hi.y);
  }
  members.push_back({index, 0, 0});
}

void Scene::SortAlong(ContactGroup& group, int axis) {
  if (group.sortedAlong == axis) return;  // a group meets several others in a step
  group.sortedAlong = axis;
  for (SweepEntry& e : group.members) {
    const ContactGeometry& g = geometry_[e.index];
    e.lo = axis == 0 ? g.lo.x : g.lo.y;
    e.hi = axis == 0 ? g.hi.x : g.hi.y;
  }
  std::sort(group.members.begin(), group.members.end(),
            [](const SweepEntry& a, const SweepEntry& b) { return a.lo < b.lo; });
}

void Scene::TestPair(uint32_t i, uint32_t j, int axis) {
  const ContactGeometry& ga = geometry_[i];
  const ContactGeometry& gb = geometry_[j];
  // The sweep's axis is known to overlap; the other one first, then the shapes themselves.
  if (axis == 0 ? (gb.lo.y > ga.hi.y || gb.hi.y < ga.lo.y)
                : (gb.lo.x > ga.hi.x || gb.hi.x < ga.lo.x)) {
    return;
  }
  if (ga.object == gb.object) return;
  if (!Overlap(ga, gb)) return;
  // The smaller index goes first whichever shape the sweep met first: 5 and 2 are stored as (2,
  // 5), which sorting into creation order depends on.
  hits_.emplace_back(std::min(i, j), std::max(i, j));
}

void Scene::SweepWithin(ContactGroup& group, int axis) {
  SortAlong(group, axis);
  const std::vector<SweepEntry>& m = group.members;
  for (size_t p = 0; p < m.size(); ++p) {
    // Sorted by start, so the first shape that begins beyond this one's end rules out the rest.
    // Spans [0, 3], [2, 5] and [4, 6] need two tests, not three.
    for (size_t q = p + 1; q < m.size() && m[q].lo <= m[p].hi; ++q) {
      TestPair(m[p].index, m[q].index, axis);
    }
  }
}

void Scene::SweepAcross(ContactGroup& first, ContactGroup& second, int axis) {
  SortAlong(first, axis);
  SortAlong(second, axis);
  const std::vector<SweepEntry>& a = first.members;
  const std::vector<SweepEntry>& b = second.members;
  // Each pair is met once: by whichever of its two starts first along the axis.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // On equal starts the second group's shape does the scanning and moves on, so the pair is
    // still met exactly once. When either list runs out, its shapes have already been tested
    // against what remains of the other.
    if (a[i].lo < b[j].lo) {
      for (size_t k = j; k < b.size() && b[k].lo <= a[i].hi; ++k) {
        TestPair(a[i].index, b[k].index, axis);
      }
      ++i;
    } else {
      for (size_t k = i; k < a.size() && a[k].lo <= b[j].hi; ++k) {
        TestPair(a[k].index, b[j].index, axis);
      }
      ++j;
    }
  }
}

// Tests every pair directly as a check on the sweep. Counting up with i < j gives the order of the
// sorted hits, so the two lists compare element by element. It only counts mismatches; contacts
// still come from the sweep.
void Scene::CheckEveryPair() {
  reference_.clear();
  const auto placed = [](const ContactGeometry& g) {
    return !std::isnan(g.lo.x) && !std::isnan(g.lo.y) && !std::isnan(g.hi.x) && !std::isnan(g.hi.y);
  };
  for (uint32_t i = 0; i < geometry_.size(); ++i) {
    for (uint32_t j = i + 1; j < geometry_.size(); ++j) {
      const ContactGeometry& ga = geometry_[i];
      const ContactGeometry& gb = geometry_[j];
      if (!placed(ga) || !placed(gb)) continue;
      if (ga.object == gb.object || !(ga.layer & gb.mask) || !(gb.layer & ga.mask)) continue;
      if (Overlap(ga, gb)) reference_.push_back({shapes_[i], shapes_[j]});
    }
  }
  ContactAudit& audit = engine_->Contacts();
  ++audit.stepsChecked;
  if (reference_ != current_) ++audit.mismatches;
}

void Scene::ReportNewContacts() {
  // New: not among the last step's pairs (looked up in a copy sorted by address).
  previous_.assign(overlaps_.begin(), overlaps_.end());
  const auto byAddress = [](const Pair& x, const Pair& y) {
    return std::less<>()(x.a, y.a) || (x.a == y.a && std::less<>()(x.b, y.b));
  };
  std::sort(previous_.begin(), previous_.end(), byAddress);
  fresh_.clear();
  for (const Pair& p : current_) {
    if (!std::binary_search(previous_.begin(), previous_.end(), p, byAddress)) fresh_.push_back(p);
  }
  // Swapped before any handler runs, so changes the handlers cause apply to this step's pairs. The
  // loop below walks a separate list and is not disturbed by them.
  std::swap(overlaps_, current_);
  for (const Pair& p : fresh_) {
    // An earlier contact of this step may have switched either side off.
    if (!Usable(p.a) || !Usable(p.b)) continue;
    GameObject& oa = p.a->Object();
    GameObject& ob = p.b->Object();
    if (const auto& began = engine_->Contacts().began) began(oa, ob);
    for (size_t k = 0; k < oa.components_.size(); ++k) {
      if (!oa.ActiveInHierarchy()) break;
      if (oa.components_[k]->created_) oa.components_[k]->OnContactBegin(ob);
    }
    // The first object's handlers may have switched the second off. Only the second is checked, so
    // it still hears of the contact if the first switched itself off.
    if (!Usable(p.b)) continue;
    for (size_t k = 0; k < ob.components_.size(); ++k) {
      if (!ob.ActiveInHierarchy()) break;
      if (ob.components_[k]->created_) ob.components_[k]->OnContactBegin(oa);
    }
  }
  // Pairs whose shape was switched off or hidden during the handlers end now, so they fire again
  // when they touch after being switched back on.
  overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(),
                                 [](const Pair& p) { return !Usable(p.a) || !Usable(p.b); }),
                  overlaps_.end());
}

void Scene::ResumeSequences(double clock, uint64_t frame) {
  sequences_.Resume(clock, frame, [](const void* owner) {
    const auto* o = static_cast<const GameObject*>(owner);
    // A pending destroy of the owner or of any ancestor ends the sequence now.
    for (const GameObject* p = o; p; p = p->Parent()) {
      // Destroy flags only the object it was given, so a descendant learns of it by climbing its
      // parents.
      if (p->IsDestroyPending()) return false;
    }
    return o->ActiveInHierarchy();
  });
}

// Keeps freed shapes out of the remembered pairs. Pairs are matched by address, so a new shape at
// a reused address could otherwise pass for one already touching.
void Scene::RemovePairsOf(const ContactShape* shape) {
  overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(),
                                 [&](const Pair& p) { return p.a == shape || p.b == shape; }),
                  overlaps_.end());
}

static void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (GameObject* c : o->Children()) CollectSubtree(c, out);
}

void Scene::FlushDestroys() {
  if (pendingDestroy_.empty()) return;
  // Nothing is freed until every pending destroy (and any that OnDestroy asks for) has run, so a
  // root that is also below another root of the same batch is still there to be skipped.
  while (!pendingDestroy_.empty()) {
    destroyBatch_.clear();
    // Taking the queue whole lets OnDestroy queue more objects without disturbing this loop; they
    // form the next batch.
    destroyBatch_.swap(pendingDestroy_);
    for (GameObject* root : destroyBatch_) {
      // With a parent and then its child queued, the parent's turn destroys both and the child is
      // skipped here. In the other order the child is detached first, so OnDestroy runs once
      // either way.
      if (root->IsDestroyed()) continue;
      // The subtree, parents first.
      doomed_.clear();
      CollectSubtree(root, doomed_);
      for (GameObject* o : doomed_) {
        for (size_t k = 0; k < o->components_.size(); ++k) {
          Component* c = o->components_[k].get();
          if (c->created_) c->OnDestroy();
          if (auto* s = dynamic_cast<ContactShape*>(c)) RemovePairsOf(s);
        }
      }
      sequences_.KillWhere(
          [&](const void* owner) { return static_cast<const GameObject*>(owner)->IsUnder(root); });
      // Takes the root out of its parent's children, as the parent may live on after the root is
      // freed.
      root->SetParent(nullptr);
      for (GameObject* o : doomed_) {
        o->token_->alive = false;
        for (auto& c : o->components_) c->token_->alive = false;
      }
    }
  }
  objects_.erase(
      std::remove_if(objects_.begin(), objects_.end(),
                     [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); }),
      objects_.end());
}

void Scene::Unload() {
  // The phase stays at Unloading, so the destructor does nothing more after an explicit unload.
  if (phase_ == ScenePhase::Unloading) return;
  phase_ = ScenePhase::Unloading;
  for (auto& o : objects_) {
    for (auto& c : o->components_) {
      if (c->created_) c->OnDestroy();
    }
  }
  // Sequences end and tokens die only after every OnDestroy has run, so a hook still finds the
  // other objects alive. The objects' memory stays until the scene itself goes.
  sequences_.KillAll();
  for (auto& o : objects_) {
    o->token_->alive = false;
    for (auto& c : o->components_) c->token_->alive = false;
  }
  overlaps_.clear();
}

}  // namespace platform
