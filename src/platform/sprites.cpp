/*
 * Turns shapes given in a sprite's unit space into pixel commands, and keeps finished drawings for
 * later frames. Painter scales, turns and tints each shape, and records whether the recipe read
 * the time, the animation state or a phase. SpriteCache::Paint runs an unknown recipe first and
 * builds its entry from those records, since they decide what the entry must match and whether its
 * commands can be copied. Kept drawings stand around (0, 0), and copying adds the sprite's centre.
 */
#include "platform/sprites.h"

#include <array>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

Painter::Painter(DrawList& out, Vec2 centerPx, Vec2 unitPx, float rotationDeg, Color tint,
                 float time, int animation)
    : out_(out),
      center_(centerPx),
      unitPx_(unitPx),
      cos_(std::cos(rotationDeg * kDegToRad)),
      sin_(std::sin(rotationDeg * kDegToRad)),
      tint_(tint),
      time_(time),
      animation_(animation) {}

Color Painter::Tinted(Color c) const {
  return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a};
}

Vec2 Painter::ToScreen(Vec2 u) const {
  // Scaled before it is turned, so a stretched sprite keeps its shape: (0.5, 0) at 100 by 40 px
  // per unit, turned 90 degrees, lands 50 px from the centre along y.
  const float x = u.x * unitPx_.x, y = u.y * unitPx_.y;
  // The turned offset first, then the centre: a kept drawing (SpriteCache) is moved by adding it.
  return {center_.x + (x * cos_ - y * sin_), center_.y + (x * sin_ + y * cos_)};
}

void Painter::Polygon(std::initializer_list<Vec2> pts, Color c) {
  Polygon(pts.begin(), static_cast<int>(pts.size()), c);
}

void Painter::Polygon(const Vec2* pts, int n, Color c) {
  std::array<Vec2, 64> buf;
  // The buffer is fixed, so points past the 64th are dropped.
  if (n > static_cast<int>(buf.size())) n = static_cast<int>(buf.size());
  for (int i = 0; i < n; ++i) buf[static_cast<size_t>(i)] = ToScreen(pts[i]);
  out_.Polygon(buf.data(), static_cast<uint32_t>(n), Tinted(c));
}

void Painter::Circle(Vec2 center, float radius, Color c) {
  // The smaller scale keeps the circle round inside a stretched sprite: radius 0.5 at 100 by 40 px
  // gives 20 px. A mirrored sprite has a negative scale, hence the absolute values.
  const float s = std::min(std::fabs(unitPx_.x), std::fabs(unitPx_.y));
  out_.Circle(ToScreen(center), radius * s, Tinted(c));
}

void Painter::Box(Vec2 center, Vec2 half, float cornerRadius, Color c) {
  // A half turn passes too, since a box looks the same after it. Other angles go out as four
  // turned corners, without the corner radius.
  if (std::fabs(sin_) < 1e-6f) {
    const float s = std::min(std::fabs(unitPx_.x), std::fabs(unitPx_.y));
    out_.RoundedBox(ToScreen(center),
                    {std::fabs(half.x * unitPx_.x), std::fabs(half.y * unitPx_.y)},
                    cornerRadius * s, Tinted(c));
    return;
  }
  Polygon({{center.x - half.x, center.y - half.y},
           {center.x + half.x, center.y - half.y},
           {center.x + half.x, center.y + half.y},
           {center.x - half.x, center.y + half.y}},
          c);
}

void Painter::Ring(Vec2 center, float radius, float width, Color c, int segments) {
  // The width straddles the radius: 0.4 with width 0.1 spans 0.35 to 0.45. A ring is not convex,
  // so each segment is its own quad.
  const float r0 = radius - width * 0.5f, r1 = radius + width * 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * 3.14159265f * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec2 q[4] = {{center.x + r0 * std::cos(a0), center.y + r0 * std::sin(a0)},
                       {center.x + r1 * std::cos(a0), center.y + r1 * std::sin(a0)},
                       {center.x + r1 * std::cos(a1), center.y + r1 * std::sin(a1)},
                       {center.x + r0 * std::cos(a1), center.y + r0 * std::sin(a1)}};
    Polygon(q, 4, c);
  }
}

void Painter::RegularPolygon(Vec2 center, float radius, int sides, float rotationDeg, Color c) {
  std::array<Vec2, 64> pts;
  // The upper bound is the size of pts and of the buffer in Polygon.
  sides = std::clamp(sides, 3, 64);
  for (int i = 0; i < sides; ++i) {
    const float a = rotationDeg * kDegToRad + 2 * 3.14159265f * static_cast<float>(i) / sides;
    pts[static_cast<size_t>(i)] = {center.x + radius * std::cos(a),
                                   center.y + radius * std::sin(a)};
  }
  Polygon(pts.data(), sides, c);
}

void Painter::Star(Vec2 center, float outer, float inner, int points, float rotationDeg, Color c) {
  // A fan around the centre keeps the star a sequence of convex triangles.
  points = std::clamp(points, 3, 16);
  // Even corners are outer, odd ones inner, and each triangle ends where the next begins: 5 points
  // give 10 triangles of 36 degrees.
  for (int i = 0; i < points * 2; ++i) {
    const float a0 = rotationDeg * kDegToRad + 3.14159265f * static_cast<float>(i) / points;
    const float a1 = rotationDeg * kDegToRad + 3.14159265f * static_cast<float>(i + 1) / points;
    const float r0 = (i % 2 == 0) ? outer : inner;
    const float r1 = (i % 2 == 0) ? inner : outer;
    Polygon({center,
             {center.x + r0 * std::cos(a0), center.y + r0 * std::sin(a0)},
             {center.x + r1 * std::cos(a1), center.y + r1 * std::sin(a1)}},
            c);
  }
}

void Painter::Line(Vec2 a, Vec2 b, float width, Color c) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction, and the division below would give NaN.
  if (len <= 0) return;
  const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
          c);
}

void Painter::Text(std::string_view text, Vec2 anchor, float size, Color c, TextAlign align,
                   bool bold) {
  const float s = std::min(std::fabs(unitPx_.x), std::fabs(unitPx_.y));
  out_.Text(text, ToScreen(anchor), size * s, Tinted(c), align, bold);
}

const SpriteRecipe* RecipeRef::Get(const SpriteLibrary& library, const std::string& name) const {
  // A failed lookup is kept as well: null is returned without searching until the name, the
  // library or its version changes.
  if (library_ != &library || version_ != library.Version() || name_ != name) {
    library_ = &library;
    version_ = library.Version();
    name_ = name;
    recipe_ = library.Find(name);
  }
  return recipe_;
}

// ---- Kept drawings ----------------------------------------------------------------------------

namespace {
int PhaseOf(float time, float seconds, int steps) {
  // Written as a negation so that a NaN cycle length is caught too.
  if (!(seconds > 0) || steps <= 0) return 0;
  const float cycles = time / seconds;
  // Floor keeps negative times in the same loop. With 2 seconds and 4 steps, time 2.75 is 1.375
  // cycles and gives step 1; time -0.5 gives step 3.
  const float part = (cycles - std::floor(cycles)) * static_cast<float>(steps);
  if (!std::isfinite(part)) return 0;
  // A tiny negative time can round its fraction up to 1, which would give the step past the last.
  return std::clamp(static_cast<int>(part), 0, steps - 1);
}
}  // namespace

int Painter::Phase(float seconds, int steps) const {
  // The question is stored with its answer, so that Matches can ask it of a later time without
  // running the recipe.
  phase_ = PhaseOf(time_, seconds, steps);
  phaseSeconds_ = seconds;
  phaseSteps_ = steps;
  return phase_;
}

bool SpriteCache::Key::operator==(const Key& o) const {
  // Bit for bit: a key of NaNs still finds itself.
  return recipe == o.recipe && std::memcmp(&unitPx, &o.unitPx, sizeof unitPx) == 0 &&
         std::memcmp(&rotation, &o.rotation, sizeof rotation) == 0 &&
         std::memcmp(&tint, &o.tint, sizeof tint) == 0 && animation == o.animation &&
         phase == o.phase;
}

// With four slots to an entry there is an empty slot at any time, which is what ends the probe
// loops in Find and Insert.
SpriteCache::SpriteCache() : entries_(kEntries), slots_(kSlots, -1) {}

void SpriteCache::Clear() {
  for (size_t i = 0; i < used_; ++i) entries_[i].drawing.Clear();
  std::fill(slots_.begin(), slots_.end(), -1);
  used_ = 0;
}

size_t SpriteCache::Live() const {
  size_t n = 0;
  for (size_t i = 0; i < used_; ++i) n += entries_[i].live ? 1 : 0;
  return n;
}

// Under its recipe, scale, rotation and tint only: the animation state and the phase that a
// recipe reads are told apart by the comparison, so that one probe finds every kind of entry.
size_t SpriteCache::Hash(const Key& k) {
  uint32_t words[7];
  std::memcpy(&words[0], &k.unitPx, 8);
  std::memcpy(&words[2], &k.rotation, 4);
  std::memcpy(&words[3], &k.tint, 16);
  uint64_t h = reinterpret_cast<uintptr_t>(k.recipe) * 0x9E3779B97F4A7C15ull;
  for (uint32_t w : words) h = (h ^ w) * 0x100000001B3ull;
  // The slot is taken from the low bits, so the high ones are folded into them.
  return static_cast<size_t>(h ^ (h >> 29));
}

bool SpriteCache::Matches(const Entry& e, const Key& k, float time) const {
  if (e.key.recipe != k.recipe) return false;
  // The probe takes the form Insert stores: an entry whose recipe ignored the animation holds 0
  // there and so matches state 3 as well as 7.
  Key probe = k;
  probe.animation = e.readsAnimation ? k.animation : 0;
  // The phase is the recipe's own question: asked of this time as the entry's recipe asked it.
  probe.phase = e.phaseSteps > 0 ? PhaseOf(time, e.phaseSeconds, e.phaseSteps) : -1;
  return e.key == probe;
}

SpriteCache::Entry* SpriteCache::Find(const Key& k, float time, uint32_t* hint) {
  // A hint may be out of date after Clear, so it is bounds-checked and compared in full before
  // use.
  if (hint && *hint < used_ && Matches(entries_[*hint], k, time)) return &entries_[*hint];
  for (size_t s = Hash(k) % kSlots;; s = (s + 1) % kSlots) {
    const int32_t at = slots_[s];
    // Entries are not removed singly, so an empty slot proves that the key is nowhere further
    // along.
    if (at < 0) return nullptr;
    if (Matches(entries_[static_cast<size_t>(at)], k, time)) {
      if (hint) *hint = static_cast<uint32_t>(at);
      return &entries_[static_cast<size_t>(at)];
    }
  }
}

SpriteCache::Entry& SpriteCache::Insert(const Key& k, const Painter& painted) {
  // Must come before the entry is taken, as it sets used_ back to 0.
  if (used_ == kEntries) Clear();
  Entry& e = entries_[used_];
  e.key = k;
  e.readsAnimation = painted.ReadAnimation();
  if (!e.readsAnimation) e.key.animation = 0;
  e.phaseSeconds = painted.PhaseSeconds();
  e.phaseSteps = painted.PhaseRead() >= 0 ? painted.PhaseSteps() : 0;
  e.key.phase = painted.PhaseRead();
  e.live = painted.ReadTime();
  size_t s = Hash(e.key) % kSlots;
  while (slots_[s] >= 0) s = (s + 1) % kSlots;
  slots_[s] = static_cast<int32_t>(used_++);
  return e;
}

void SpriteCache::Paint(DrawList& out, const SpriteRecipe& recipe, Vec2 centerPx, Vec2 unitPx,
                        float rotationDeg, Color tint, float time, int animation, uint32_t* hint) {
  // The phase stays -1 here: which one to ask for is known only from an entry.
  const Key key{&recipe, unitPx, rotationDeg, tint, animation, -1};
  if (Entry* e = Find(key, time, hint)) {
    if (!e->live) {
      out.Append(e->drawing, centerPx);
      return;
    }
    Painter p(out, centerPx, unitPx, rotationDeg, tint, time, animation);
    recipe(p);
    return;
  }
  // Painted around (0, 0) once, to learn what it reads.
  scratch_.Clear();
  Painter p(scratch_, {0, 0}, unitPx, rotationDeg, tint, time, animation);
  recipe(p);
  Entry& e = Insert(key, p);
  if (hint) *hint = static_cast<uint32_t>(&e - entries_.data());
  e.drawing.Clear();
  if (e.live) {
    // What it drew may depend on where it stands: paint it where it is.
    Painter here(out, centerPx, unitPx, rotationDeg, tint, time, animation);
    // A live recipe therefore runs twice on its first painting, and once on each later one while
    // its entry is kept.
    recipe(here);
    return;
  }
  e.drawing.Append(scratch_, {0, 0});
  out.Append(e.drawing, centerPx);
}

}  // namespace platform
