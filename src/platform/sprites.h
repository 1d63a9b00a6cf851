#pragma once
// Procedural sprites: a sprite is a named recipe that paints a few shapes in unit space.
// A sprite fills the unit square [-0.5, 0.5]^2 of its object (world) or of its rectangle (UI).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/math.h"

namespace platform {

class Painter {
 public:
  Painter(DrawList& out, Vec2 centerPx, Vec2 unitPx, float rotationDeg, Color tint, float time,
          int animation);

  // All in unit coordinates of the sprite; colours are multiplied by the tint.
  void Polygon(std::initializer_list<Vec2> pts, Color c);
  void Polygon(const Vec2* pts, int n, Color c);
  void Circle(Vec2 center, float radius, Color c);
  void Box(Vec2 center, Vec2 half, float cornerRadius, Color c);
  void Ring(Vec2 center, float radius, float width, Color c, int segments = 32);
  void RegularPolygon(Vec2 center, float radius, int sides, float rotationDeg, Color c);
  void Star(Vec2 center, float outer, float inner, int points, float rotationDeg, Color c);
  void Line(Vec2 a, Vec2 b, float width, Color c);
  void Text(std::string_view text, Vec2 anchor, float size, Color c,
            TextAlign align = TextAlign::Center, bool bold = false);

  Vec2 ToScreen(Vec2 unit) const;
  // What the recipe reads decides whether its drawing can be kept (SpriteCache).
  float Time() const {
    readTime_ = true;
    return time_;
  }
  int Animation() const {
    readAnimation_ = true;
    return animation_;
  }
  // Which of `steps` equal parts of a cycle of `seconds` the time is in: a recipe that moves in a
  // loop through this (instead of Time) is still kept, once for each part.
  int Phase(float seconds, int steps) const;
  Vec2 UnitPx() const { return unitPx_; }
  DrawList& Out() {
    readTime_ = true;  // drawn straight into the list: as changeable as the time
    return out_;
  }
  bool ReadTime() const { return readTime_; }
  bool ReadAnimation() const { return readAnimation_; }
  int PhaseRead() const { return phase_; }  // -1: none
  float PhaseSeconds() const { return phaseSeconds_; }
  int PhaseSteps() const { return phaseSteps_; }

 private:
  Color Tinted(Color c) const;
  mutable bool readTime_ = false, readAnimation_ = false;
  mutable int phase_ = -1, phaseSteps_ = 0;
  mutable float phaseSeconds_ = 0;
  DrawList& out_;
  Vec2 center_;
  Vec2 unitPx_;
  float cos_, sin_;
  Color tint_;
  float time_;
  int animation_;
};

using SpriteRecipe = std::function<void(Painter&)>;

class SpriteLibrary {
 public:
  void Add(std::string name, SpriteRecipe recipe) {
    recipes_[std::move(name)] = std::move(recipe);
    ++version_;
  }
  // Changes with every Add: drawings kept of the old recipes are stale.
  uint64_t Version() const { return version_; }
  const SpriteRecipe* Find(std::string_view name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
  }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

 private:
  std::map<std::string, SpriteRecipe, std::less<>> recipes_;
  uint64_t version_ = 0;
};

// A sprite's name and the recipe it was found as, looked up again only when the name or the
// library changes (a component keeps one, so that drawing a frame looks nothing up by name).
class RecipeRef {
 public:
  const SpriteRecipe* Get(const SpriteLibrary& library, const std::string& name) const;
  uint32_t* CacheHint() const { return &hint_; }

 private:
  mutable const SpriteRecipe* recipe_ = nullptr;
  mutable const SpriteLibrary* library_ = nullptr;
  mutable uint64_t version_ = 0;
  mutable std::string name_;
  mutable uint32_t hint_ = 0;
};

// Sprite drawing kept from frame to frame: a recipe that reads neither the time nor the draw
// list is painted once per scale, rotation, tint (and animation state, when it reads one), and
// afterwards its commands are copied to where the sprite stands. The list comes out the same as
// painting it again would give.
class SpriteCache {
 public:
  SpriteCache();
  // As Painter(out, centerPx, unitPx, rotationDeg, tint, time, animation) and the recipe would.
  // `hint`, kept by the caller, is tried first: a sprite mostly looks as it did last frame.
  void Paint(DrawList& out, const SpriteRecipe& recipe, Vec2 centerPx, Vec2 unitPx,
             float rotationDeg, Color tint, float time, int animation, uint32_t* hint = nullptr);
  // Recipes remembered as painted anew every time (they read the time).
  size_t Live() const;
  void Clear();
  size_t Size() const { return used_; }

 private:
  struct Key {
    const SpriteRecipe* recipe = nullptr;
    Vec2 unitPx;
    float rotation = 0;
    Color tint;
    int animation = 0;
    int phase = -1;
    bool operator==(const Key& o) const;
  };
  struct Entry {
    Key key;
    bool live = false;            // reads the time: painted every time
    bool readsAnimation = false;  // the key's animation counts
    float phaseSeconds = 0;       // the phase the recipe asks for (steps 0: none)
    int phaseSteps = 0;
    DrawList drawing;  // around (0, 0)
  };
  static size_t Hash(const Key& k);
  Entry* Find(const Key& k, float time, uint32_t* hint);
  bool Matches(const Entry& e, const Key& k, float time) const;
  Entry& Insert(const Key& k, const Painter& painted);

  // A fixed table: when it is full everything is forgotten and painted anew, so that sprites
  // whose size changes every frame cannot make it grow.
  static constexpr size_t kEntries = 512, kSlots = 2048;
  std::vector<Entry> entries_;
  std::vector<int32_t> slots_;  // open addressing into entries_, -1 empty
  size_t used_ = 0;
  DrawList scratch_;
};

}  // namespace platform
