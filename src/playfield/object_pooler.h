#pragma once
// The pools of falling shapes: every shape of a level is cloned once, at scene start, and handed
// out and taken back by tag, so that no shape is created or destroyed during play.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace playfield {

// One pool definition, filled in the scene.
struct Pool {
  std::string tag;
  platform::GameObject* templ = nullptr;  // `template` is a keyword
  int size = 0;
};

// A first-in first-out queue of object references. It keeps its storage between uses, so pushing
// and popping reach the heap only when more entries stand in it than ever before.
class ObjectQueue {
 public:
  void Reserve(size_t n) { items_.reserve(n); }
  bool Empty() const { return head_ == items_.size(); }
  size_t Size() const { return items_.size() - head_; }
  platform::GameObject* Front() const { return items_[head_]; }
  void Pop() { ++head_; }
  void Push(platform::GameObject* o);
  platform::GameObject* At(size_t i) const { return items_[head_ + i]; }
  // Takes out the entry at i; the entries before it keep their order and their turn.
  platform::GameObject* TakeAt(size_t i);

 private:
  std::vector<platform::GameObject*> items_;
  size_t head_ = 0;
};

class ObjectPooler : public platform::ComponentOf<ObjectPooler> {
 public:
  static constexpr const char* kTypeName = "ObjectPooler";
  // Entries a queue holds without growing: every hand-out and return adds one.
  static constexpr size_t kQueueReserve = 2048;

  static platform::Weak<ObjectPooler> Instance;

  std::vector<Pool> pools;
  std::map<std::string, ObjectQueue, std::less<>> poolDictionary;

  void OnCreate() override;
  void OnSceneStart() override;
  void Describe(platform::FieldWriter& out) const override;

  // The object handed out, active and placed; none when no pool has the tag.
  platform::GameObject* SpawnFromPool(std::string_view tag, platform::Vec3 position,
                                      float rotation);
  void ReturnToPool(platform::GameObject* objectToReturn);
  void ExpandPool(std::string_view tag, int count);

  // Clones made for the tag since scene start (the pool's size plus any growth).
  int ClonesOf(std::string_view tag) const;
  // Hand-outs that took an object still in play: only when every pooled object of the tag is.
  int HandOutsInPlay() const { return handOutsInPlay_; }

 private:
  const Pool* Definition(std::string_view tag) const;
  platform::GameObject& MakeClone(const Pool& pool);
  std::map<std::string, int, std::less<>> clones_;
  int handOutsInPlay_ = 0;
};

}  // namespace playfield
