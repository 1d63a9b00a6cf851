#include "playfield/object_pooler.h"

#include <algorithm>

#include "platform/components.h"
#include "playfield/falling_shape.h"

namespace playfield {

platform::Weak<ObjectPooler> ObjectPooler::Instance;

void ObjectQueue::Push(platform::GameObject* o) {
  // Reuse the space of entries already taken before the vector would have to grow.
  if (items_.size() == items_.capacity() && head_ > 0) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  items_.push_back(o);
}

platform::GameObject* ObjectQueue::TakeAt(size_t i) {
  platform::GameObject* taken = items_[head_ + i];
  for (size_t j = head_ + i; j > head_; --j) items_[j] = items_[j - 1];
  ++head_;
  return taken;
}

void ObjectPooler::OnCreate() {
  Instance = this;
}

void ObjectPooler::OnSceneStart() {
  poolDictionary.clear();
  clones_.clear();
  handOutsInPlay_ = 0;
  for (const Pool& pool : pools) {
    ObjectQueue queue;
    queue.Reserve(kQueueReserve);
    for (int i = 0; i < pool.size; ++i) queue.Push(&MakeClone(pool));
    // Two definitions with one tag are a scene error; the first one's queue stays.
    poolDictionary.emplace(pool.tag, std::move(queue));
  }
}

const Pool* ObjectPooler::Definition(std::string_view tag) const {
  for (const Pool& p : pools) {
    if (p.tag == tag) return &p;
  }
  return nullptr;
}

platform::GameObject& ObjectPooler::MakeClone(const Pool& pool) {
  platform::GameObject& clone =
      GetScene().Clone(*pool.templ, pool.templ->WorldPosition(), /*active=*/false);
  clone.SetRotation(pool.templ->Rotation());
  // "EnemyShape1", "EnemyShape2", ...: each pooled shape has a name of its own.
  clone.SetName(pool.tag + "Shape" + std::to_string(++clones_[pool.tag]));
  return clone;
}

platform::GameObject* ObjectPooler::SpawnFromPool(std::string_view tag, platform::Vec3 position,
                                                  float rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    GetEngine().GetLog().Warning("Pool with tag " + std::string(tag) + " doesn't exist.");
    return nullptr;
  }
  ObjectQueue& queue = it->second;
  if (queue.Empty()) ExpandPool(tag, 1);
  if (queue.Empty()) return nullptr;  // no definition to grow from
  // A shape still falling stands in the queue from its own hand-out: handing it out again would
  // snatch it from mid-screen. The first entry of one not in play goes out; only when every
  // pooled shape is in play does the front one go, and it is simply placed anew.
  size_t pick = 0;
  while (pick < queue.Size() && queue.At(pick)->ActiveSelf()) ++pick;
  if (pick == queue.Size()) pick = 0;
  platform::GameObject* obj = queue.TakeAt(pick);
  if (obj->ActiveSelf()) ++handOutsInPlay_;

  // A shape may come back while a pull-in still holds it shrunk and without contact (the pull-in
  // ended with its owner, or the shape's turn came again before it ended): hand it out whole, as
  // its template made it, and let any such pull-in know that the shape is no longer its own.
  if (const Pool* def = Definition(tag); def && def->templ) {
    obj->SetLocalScale(def->templ->LocalScale());
  }
  for (const auto& c : obj->Components()) {
    if (auto* shape = dynamic_cast<platform::ContactShape*>(c.get())) shape->enabled = true;
  }
  if (auto* falling = obj->GetComponent<FallingShape>()) falling->MarkHandedOut();

  obj->SetActive(true);
  obj->SetWorldPosition(position);
  obj->SetRotation(rotation);
  queue.Push(obj);
  return obj;
}

void ObjectPooler::ReturnToPool(platform::GameObject* objectToReturn) {
  if (!objectToReturn) return;
  objectToReturn->SetActive(false);
  auto it = poolDictionary.find(objectToReturn->Tag());
  if (it == poolDictionary.end()) return;  // callers pass falling shapes only
  it->second.Push(objectToReturn);
}

void ObjectPooler::ExpandPool(std::string_view tag, int count) {
  const Pool* def = Definition(tag);
  if (!def || !def->templ) {
    GetEngine().GetLog().Warning("No pool definition found for tag " + std::string(tag) +
                                 ". Cannot expand.");
    return;
  }
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) return;
  for (int i = 0; i < count; ++i) it->second.Push(&MakeClone(*def));
}

int ObjectPooler::ClonesOf(std::string_view tag) const {
  auto it = clones_.find(tag);
  return it == clones_.end() ? 0 : it->second;
}

void ObjectPooler::Describe(platform::FieldWriter& out) const {
  auto& pools_json = out.Raw()["pools"];
  for (const auto& [tag, queue] : poolDictionary) {
    pools_json[tag] = {{"queued", queue.Size()}, {"clones", ClonesOf(tag)}};
  }
  out.Field("handOutsInPlay", handOutsInPlay_);
}

}  // namespace playfield
