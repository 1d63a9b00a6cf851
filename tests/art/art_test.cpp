// The game's look and sound: every name has its recipe and its clip, recipes stay inside their
// unit box in every state, bursts fade out, the animation states differ, clips are clean PCM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/names.h"
#include "platform/audio.h"
#include "platform/draw_list.h"
#include "platform/sprites.h"

namespace {

using platform::Color;
using platform::DrawCommand;
using platform::DrawKind;
using platform::DrawList;
using platform::Painter;
using platform::Vec2;

// Holds one sprite library and one clip library for the whole suite. They are filled once, before
// the first test, and sharing them works because the tests just look things up in them; a test
// that added or replaced an entry would change what later tests see.
class Art : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sprites_ = new platform::SpriteLibrary;
    clips_ = new platform::AudioLibrary;
    art::AddSprites(*sprites_);
    art::AddClips(*clips_);
  }
  static void TearDownTestSuite() {
    delete sprites_;
    delete clips_;
  }

  // Draws a sprite into a box of `unit` pixels centred at (1000, 1000).
  static DrawList Draw(const char* name, Vec2 unit, float time, int animation) {
    DrawList list;
    const platform::SpriteRecipe* r = sprites_->Find(name);
    // An unknown name gives an empty list rather than a crash, so a test that expects commands
    // fails with the sprite's name in its message.
    if (!r) return list;
    // Rotation 0 and the default colour keep the unit box upright: a 100 x 100 unit covers 950 to
    // 1050 on both axes.
    Painter p(list, {1000, 1000}, unit, 0, Color{}, time, animation);
    (*r)(p);
    return list;
  }

  static platform::SpriteLibrary* sprites_;
  static platform::AudioLibrary* clips_;
};

platform::SpriteLibrary* Art::sprites_ = nullptr;
platform::AudioLibrary* Art::clips_ = nullptr;

// The extent of everything drawn but text runs, whose width only a font knows (their anchors
// are checked instead).
struct Extent {
  // Starts inside out, so the first Add replaces all four limits. With nothing added the width
  // stays at about -2e9, which is smaller than any real width.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  void Add(float x0, float x1, float y0, float y1) {
    minX = std::min(minX, x0), maxX = std::max(maxX, x1);
    minY = std::min(minY, y0), maxY = std::max(maxY, y1);
  }
};

// Polygons keep their corners in the list's shared point array, from c.first on, while circles and
// boxes are measured from their centre outwards. A circle at x 1000 with radius 50 gives 950 to
// 1050. A text run counts as its anchor point alone.
Extent Measure(const DrawList& list) {
  Extent e;
  for (const DrawCommand& c : list.Commands()) {
    switch (c.kind) {
      case DrawKind::Polygon:
        for (uint32_t i = 0; i < c.count; ++i) {
          const Vec2 p = list.Points()[c.first + i];
          e.Add(p.x, p.x, p.y, p.y);
        }
        break;
      case DrawKind::Circle:
        e.Add(c.center.x - c.radius, c.center.x + c.radius, c.center.y - c.radius,
              c.center.y + c.radius);
        break;
      case DrawKind::RoundedBox:
        e.Add(c.center.x - c.half.x, c.center.x + c.half.x, c.center.y - c.half.y,
              c.center.y + c.half.y);
        break;
      case DrawKind::Text:
        e.Add(c.center.x, c.center.x, c.center.y, c.center.y);
        break;
    }
  }
  return e;
}

TEST_F(Art, EveryNameHasARecipeAndEveryClipIsSound) {
  for (const char* name : art::SpriteNames()) EXPECT_TRUE(sprites_->Has(name)) << name;
  for (const char* name : art::ClipNames()) {
    const platform::AudioClip* clip = clips_->Find(name);
    // Stops the test here on a missing clip, because the next lines dereference it.
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->channels, 1) << name;
    EXPECT_GT(clip->sampleRate, 8000) << name;
    // A fiftieth of the sample rate is 20 ms of mono sound: at 44100 a clip needs more than 882
    // samples.
    EXPECT_GT(clip->samples.size(), static_cast<size_t>(clip->sampleRate / 50)) << name;
  }
  // Names are unique: a repeated name would hide a recipe behind another.
  EXPECT_EQ(std::set<std::string>(art::SpriteNames().begin(), art::SpriteNames().end()).size(),
            art::SpriteNames().size());
  // A set drops repeats, so its size falls below the list's as soon as one name occurs twice.
  EXPECT_EQ(std::set<std::string>(art::ClipNames().begin(), art::ClipNames().end()).size(),
            art::ClipNames().size());
}

// Runs 3 boxes, 5 times and 11 animation states, 165 drawings for each sprite. The 400 x 60 box
// allows x from 800 to 1200 and y from 970 to 1030, with half a pixel of tolerance on each side
// for rounding and soft edges.
TEST_F(Art, EveryRecipeDrawsInsideItsUnitBox) {
  // Square and stretched boxes (buttons, frames and lanes are stretched), at several moments of
  // their animation and in every background state.
  const Vec2 units[] = {{100, 100}, {400, 60}, {60, 500}};
  const float times[] = {0, 0.13f, 0.37f, 1.9f, 7.25f};
  for (const char* name : art::SpriteNames()) {
    for (Vec2 unit : units) {
      for (float t : times) {
        for (int anim = 0; anim <= 10; ++anim) {
          const DrawList list = Draw(name, unit, t, anim);
          // A drawing can rightly be empty, as a burst is once it has ended, and then there is
          // nothing to measure. That each sprite draws something at all is tested separately.
          if (list.Commands().empty()) continue;
          const Extent e = Measure(list);
          const float tol = 0.5f;
          EXPECT_GE(e.minX, 1000 - unit.x / 2 - tol) << name << " t=" << t << " anim=" << anim;
          EXPECT_LE(e.maxX, 1000 + unit.x / 2 + tol) << name << " t=" << t << " anim=" << anim;
          EXPECT_GE(e.minY, 1000 - unit.y / 2 - tol) << name << " t=" << t << " anim=" << anim;
          EXPECT_LE(e.maxY, 1000 + unit.y / 2 + tol) << name << " t=" << t << " anim=" << anim;
          for (const DrawCommand& c : list.Commands()) {
            // A NaN or infinite colour would not show in the extent, so red and alpha are checked
            // on their own.
            ASSERT_TRUE(std::isfinite(c.color.r) && std::isfinite(c.color.a)) << name;
          }
        }
      }
    }
  }
}

TEST_F(Art, EverySpriteShowsSomething) {
  for (const char* name : art::SpriteNames()) {
    // The moment must be early enough for the bursts to be still visible, and state 1 is the first
    // of the background's numbered states.
    EXPECT_FALSE(Draw(name, {100, 100}, 0.1f, 1).Commands().empty()) << name;
  }
}

// Compares each burst shortly after its start with the same burst at 80% of its length, then asks
// for an empty drawing at exactly its full length.
TEST_F(Art, BurstsSprayFragmentsThatFadeAndAreGoneAtTheEnd) {
  for (const char* name : {art::sprite::kBurstEnemy, art::sprite::kBurstTriangle,
                           art::sprite::kBurstSquare, art::sprite::kBurstCircle}) {
    const DrawList early = Draw(name, {100, 100}, 0.05f, 0);
    const DrawList late = Draw(name, {100, 100}, art::sprite::kBurstSeconds * 0.8f, 0);
    ASSERT_GT(early.Commands().size(), 10u) << name;
    auto maxAlpha = [](const DrawList& l) {
      float a = 0;
      // Takes the strongest alpha in the list, so the late drawing passes only when even its most
      // opaque fragment is fainter than the early maximum.
      for (const DrawCommand& c : l.Commands()) a = std::max(a, c.color.a);
      return a;
    };
    EXPECT_LT(maxAlpha(late), maxAlpha(early)) << name;
    // Fragments fly outwards.
    const Extent e0 = Measure(early), e1 = Measure(late);
    // Also proves that the burst is still drawing at 80%: an empty late list would have the
    // negative starting width and fail here.
    EXPECT_GT(e1.maxX - e1.minX, e0.maxX - e0.minX) << name;
    EXPECT_TRUE(Draw(name, {100, 100}, art::sprite::kBurstSeconds, 0).Commands().empty()) << name;
  }
}

// A draw list as comparable values.
std::vector<float> Signature(const DrawList& l) {
  // Eight floats for each command, then two for each point, so two commands and three points give
  // 22. Box half-sizes and text are left out; SameList compares those.
  std::vector<float> s;
  for (const DrawCommand& c : l.Commands()) {
    s.insert(s.end(), {static_cast<float>(c.kind), c.color.r, c.color.g, c.color.b, c.color.a,
                       c.center.x, c.center.y, c.radius});
  }
  for (Vec2 p : l.Points()) s.insert(s.end(), {p.x, p.y});
  return s;
}

// Each state is drawn at 0.5 s and 1.5 s, and the two must differ to prove movement. The 0.5 s
// drawings go into a set, which reaches ten entries only if no two states look alike at that same
// moment.
TEST_F(Art, TheTenBackgroundStatesAreTenDifferentAnimations) {
  std::set<std::vector<float>> seen;
  for (int anim = 1; anim <= 10; ++anim) {
    const auto a = Signature(Draw(art::sprite::kBackgroundAnimation, {100, 100}, 0.5f, anim));
    const auto b = Signature(Draw(art::sprite::kBackgroundAnimation, {100, 100}, 1.5f, anim));
    EXPECT_NE(a, b) << "state " << anim << " does not move";
    seen.insert(a);
  }
  EXPECT_EQ(seen.size(), 10u);
}

// Each shape lists its sprite names in the order off, ready, active. All are drawn at time 0 in
// state 0, so a difference comes from the recipe and not from the animation clock.
TEST_F(Art, ThePiecesThreeStatesDifferAndReadyGlows) {
  const char* const* shapes[] = {art::sprite::kTriangle, art::sprite::kSquare,
                                 art::sprite::kCircle};
  for (const char* const* names : shapes) {
    const DrawList off = Draw(names[0], {100, 100}, 0, 0);
    const DrawList ready = Draw(names[1], {100, 100}, 0, 0);
    const DrawList active = Draw(names[2], {100, 100}, 0, 0);
    EXPECT_NE(Signature(off), Signature(ready)) << names[0];
    EXPECT_NE(Signature(ready), Signature(active)) << names[1];
    // The glow reaches beyond the shape.
    EXPECT_GT(Measure(ready).maxX - Measure(ready).minX, Measure(off).maxX - Measure(off).minX)
        << names[1];
  }
}

// Builds a second library from nothing and compares it sample by sample, so a clip made with an
// unseeded random source or with state left from the first build would fail.
TEST_F(Art, ClipsAreTheSameEveryRunAndDoNotClip) {
  platform::AudioLibrary again;
  art::AddClips(again);
  for (const char* name : art::ClipNames()) {
    const auto& a = clips_->Find(name)->samples;
    const auto& b = again.Find(name)->samples;
    EXPECT_EQ(a, b) << name;
    int peak = 0;
    // Widened to int first, because the lowest 16-bit sample, -32768, has no positive counterpart
    // in 16 bits.
    for (int16_t v : a) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // The loudest sample must lie between 3001 and 31999, which leaves some room below the 16-bit
    // limit of 32767.
    EXPECT_GT(peak, 3000) << name << " is nearly silent";
    EXPECT_LT(peak, 32000) << name << " reaches full scale";
  }
}

TEST_F(Art, EffectsEndInSilenceAndTheMusicLoopsWithoutASeam) {
  // Held as strings so that the search below compares the text of the names and not their
  // addresses.
  const std::vector<std::string> loops = {art::clip::kMusic, art::clip::kPlayMusic};
  for (const char* name : art::ClipNames()) {
    const auto& s = clips_->Find(name)->samples;
    if (std::find(loops.begin(), loops.end(), name) != loops.end()) continue;
    // Playback stops after the last sample, so a value far from zero there would be heard as a
    // click. Looping tracks are exempt because their end runs into their start.
    EXPECT_LT(std::abs(static_cast<int>(s.back())), 400) << name << " ends with a click";
  }
  for (const std::string& name : loops) {
    const platform::AudioClip& music = *clips_->Find(name);
    // Whole-number division drops the part second: at 44100, 1322999 samples count as 29 seconds
    // and fail, one more counts as 30 and passes.
    EXPECT_GE(music.samples.size() / static_cast<size_t>(music.sampleRate), 30u)
        << name << ": a loop this short repeats too often";
    // When the track wraps, the last sample is followed by the first, so their difference is the
    // step that would be heard. From -1200 to 200 is 1400 and passes.
    const int jump = std::abs(static_cast<int>(music.samples.front()) - music.samples.back());
    EXPECT_LT(jump, 1500) << name;
  }
  // The levels play a track of their own.
  EXPECT_NE(clips_->Find(art::clip::kMusic)->samples, clips_->Find(art::clip::kPlayMusic)->samples);
}

// Compares exactly, without tolerance, and stops at the first difference, which it describes in
// `why`; on success `why` is left alone. The start index of a polygon's points is not compared,
// since equal drawings may store them at different places.
bool SameList(const DrawList& a, const DrawList& b, std::string& why) {
  if (a.Commands().size() != b.Commands().size()) {
    why = "command counts " + std::to_string(a.Commands().size()) + " and " +
          std::to_string(b.Commands().size());
    return false;
  }
  for (size_t i = 0; i < a.Commands().size(); ++i) {
    const DrawCommand& x = a.Commands()[i];
    const DrawCommand& y = b.Commands()[i];
    const bool same = x.kind == y.kind && x.color.r == y.color.r && x.color.g == y.color.g &&
                      x.color.b == y.color.b && x.color.a == y.color.a && x.count == y.count &&
                      x.center.x == y.center.x && x.center.y == y.center.y &&
                      x.half.x == y.half.x && x.half.y == y.half.y && x.radius == y.radius &&
                      x.size == y.size && x.align == y.align && x.bold == y.bold;
    if (!same) {
      why = "command " + std::to_string(i);
      return false;
    }
    if (x.kind == DrawKind::Polygon) {
      // The counts were found equal above, so one index can walk the points of both polygons.
      for (uint32_t k = 0; k < x.count; ++k) {
        const Vec2 p = a.Points()[x.first + k], q = b.Points()[y.first + k];
        if (p.x != q.x || p.y != q.y) {
          why = "point " + std::to_string(k) + " of command " + std::to_string(i);
          return false;
        }
      }
    }
    if (x.kind == DrawKind::Text && a.TextOf(x) != b.TextOf(y)) {
      why = "text of command " + std::to_string(i);
      return false;
    }
  }
  return true;
}

// Every sprite, kept and copied to where it stands next, draws exactly what painting it there
// again draws: at other places, times and animation states, turned and tinted, after the first
// painting was kept.
TEST_F(Art, KeptDrawingsAreWhatPaintingAgainDraws) {
  // Where a sprite is painted, when, and in which animation state. The places include fractional
  // and negative coordinates, where moving a kept drawing could round differently from painting it
  // anew.
  struct Where {
    Vec2 center;
    float time;
    int animation;
  };
  const Where places[] = {{{100, 200}, 0.0f, 0},
                          {{333.3f, 71.9f}, 0.01f, 0},
                          {{540, 960}, 0.52f, 1},
                          {{-20.5f, 1800}, 1.7f, 2},
                          {{12.25f, 7.5f}, 9.99f, 0}};
  // How a sprite is painted: plain, tinted at an uneven size, turned by 30, and with a negative
  // width. With five places for each look, a sprite is compared 20 times.
  struct Look {
    Vec2 unit;
    float rotation;
    Color tint;
  };
  const Look looks[] = {{{96, 96}, 0, Color{1, 1, 1, 1}},
                        {{57.6f, 60.5f}, 0, Color{0.5f, 0.8f, 1, 0.7f}},
                        {{120, 80}, 30, Color{1, 1, 1, 1}},
                        {{-96, 96}, 0, Color{1, 1, 1, 1}}};
  // One cache serves all sprites, looks and places, so a drawing kept for one of them and wrongly
  // handed out for another would show up as a difference.
  platform::SpriteCache cache;
  for (const char* name : art::SpriteNames()) {
    const platform::SpriteRecipe* recipe = sprites_->Find(name);
    ASSERT_NE(recipe, nullptr) << name;
    for (const Look& look : looks) {
      for (const Where& at : places) {
        // Both lists are new for each comparison, so they hold this one sprite and nothing left
        // from the previous place.
        DrawList kept, again;
        cache.Paint(kept, *recipe, at.center, look.unit, look.rotation, look.tint, at.time,
                    at.animation);
        // The reference drawing: the same recipe with the same arguments, painted directly without
        // the cache.
        Painter p(again, at.center, look.unit, look.rotation, look.tint, at.time, at.animation);
        (*recipe)(p);
        std::string why;
        EXPECT_TRUE(SameList(kept, again, why))
            << name << " at (" << at.center.x << ", " << at.center.y << "), time " << at.time
            << ", unit " << look.unit.x << ": " << why;
      }
    }
  }
  // The shapes that fall are kept; the piece, which pulses with the time, is not.
  platform::SpriteCache counted;
  // Collects the output of the paintings below, whose content is not looked at; what counts is
  // what the new cache reports about them.
  DrawList scratch;
  for (const char* name : {art::sprite::kFallingTriangle, art::sprite::kFallingSquare,
                           art::sprite::kFallingCircle, art::sprite::kFallingEnemy}) {
    counted.Paint(scratch, *sprites_->Find(name), {0, 0}, {96, 96}, 0, Color{}, 0.3f, 0);
  }
  EXPECT_EQ(counted.Live(), 0u);
  // Index 1 is the ready state. Painting it raises Live() from 0 to 1, while the four falling
  // shapes before it left the count at 0.
  counted.Paint(scratch, *sprites_->Find(art::sprite::kTriangle[1]), {0, 0}, {96, 96}, 0, Color{},
                0.3f, 0);
  EXPECT_EQ(counted.Live(), 1u);
}

}  // namespace
