// The sprites that answer events and give the field its depth: the effects' ring, glow and
// confetti, the winning star, the field's drifting lights, the lane under the piece and the mark
// of a completed level.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "art/names.h"

namespace art {

namespace {

using platform::Color;
using platform::Painter;
using platform::Vec2;

constexpr float kPi = 3.14159265358979f;

Color Rgb(palette::Rgb c, float a = 1) {
  return Color::FromBytes(c.r, c.g, c.b).WithAlpha(a);
}

// Drawn white: the effect tints it.
void EffectRing(Painter& p) {
  p.Ring({0, 0}, 0.44f, 0.1f, Color{1, 1, 1, 0.35f}, 40);
  p.Ring({0, 0}, 0.44f, 0.045f, Color{1, 1, 1, 1}, 40);
}

void EffectGlow(Painter& p) {
  for (int i = 0; i < 5; ++i) {
    const float k = static_cast<float>(i) / 4.0f;
    p.Circle({0, 0}, 0.5f - 0.36f * k, Color{1, 1, 1, 0.22f});
  }
}

void EffectConfetti(Painter& p) {
  p.Box({0, 0}, {0.5f, 0.28f}, 0.06f, Color{1, 1, 1, 1});
}

// The winning star: it lands with a bounce, then its rays turn slowly and it shines (the
// Animator's elapsed time, from the moment the panel shows).
void StarWin(Painter& p) {
  const float t = p.Time();
  const float in = std::clamp(t / 0.45f, 0.0f, 1.0f);
  const float bounce = in < 1 ? std::sin(in * kPi * 0.5f) * (1 + 0.12f * std::sin(in * kPi)) : 1;
  const float shine = 0.5f + 0.5f * std::sin(t * 3.0f);
  const Color gold = Color::FromBytes(255, 214, 90);
  for (int i = 0; i < 10; ++i) {
    const float a = t * 20.0f + 36.0f * static_cast<float>(i);
    const float r = (i % 2 == 0 ? 0.44f : 0.37f) * bounce;
    const float rad = a * kPi / 180.0f;
    p.Line({std::cos(rad) * 0.2f * bounce, std::sin(rad) * 0.2f * bounce},
           {std::cos(rad) * r, std::sin(rad) * r}, 0.035f, gold.WithAlpha(0.25f + 0.2f * shine));
  }
  p.Star({0, 0}, 0.36f * bounce, 0.16f * bounce, 5, 90, Color::FromBytes(214, 150, 40));
  p.Star({0, 0.01f}, 0.3f * bounce, 0.13f * bounce, 5, 90, gold);
  p.Circle({-0.06f * bounce, 0.06f * bounce}, 0.045f * bounce, Color{1, 1, 1, 0.6f + 0.4f * shine});
}

// Two layers of lights in the shapes' colours drift down the field at two speeds, the far ones
// smaller and slower (scaled time: they stand still while the game is paused).
void FieldLights(Painter& p) {
  const palette::Rgb kinds[3] = {palette::kTriangle, palette::kSquare, palette::kCircle};
  constexpr int kPerLayer = 9;
  for (int layer = 0; layer < 2; ++layer) {
    const float speed = layer == 0 ? 0.012f : 0.03f;
    const float size = layer == 0 ? 0.0035f : 0.006f;
    const float alpha = layer == 0 ? 0.16f : 0.22f;
    for (int i = 0; i < kPerLayer; ++i) {
      const float fi = static_cast<float>(i + layer * kPerLayer);
      // Round on screen whatever the sprite's aspect, and wholly inside the box.
      const float ux = std::max(1.0f, std::fabs(p.UnitPx().x));
      const float uy = std::max(1.0f, std::fabs(p.UnitPx().y));
      const float rx = std::min(0.05f, size * std::max(ux, uy) / ux);
      const float ry = std::min(0.05f, rx * ux / uy);
      const float fx = std::fmod(fi * 0.618034f + 0.13f * static_cast<float>(layer), 1.0f);
      const float fy = std::fmod(fi * 0.381966f + p.Time() * speed + 10.0f, 1.0f);
      const float x = -0.5f + rx + fx * (1 - 2 * rx);
      const float y = 0.5f - ry - fy * (1 - 2 * ry);
      const float twinkle = 0.6f + 0.4f * std::sin(p.Time() * 1.3f + fi * 2.1f);
      const Color c = Rgb(kinds[i % 3], alpha * twinkle);
      p.Box({x, y}, {rx, ry}, rx, c);
    }
  }
}

// A soft column of light under the piece: strongest at the piece's row, fading upward.
void LaneHighlight(Painter& p) {
  // Three layers only: large translucent fills are what the software painter pays most for.
  constexpr int kLayers = 3;
  for (int i = 0; i < kLayers; ++i) {
    const float k = static_cast<float>(i) / (kLayers - 1);
    const float h = 0.08f + 0.42f * (1 - k) * (1 - k);
    p.Box({0, -0.5f + h}, {0.42f - 0.08f * k, h}, 0.4f, Color{0.75f, 0.85f, 1.0f, 0.03f});
  }
}

// A tick in a disc: the level is done.
void IconDone(Painter& p) {
  p.Circle({0, 0}, 0.48f, Color::FromBytes(40, 150, 80));
  p.Circle({0, 0}, 0.42f, Rgb(palette::kSquare));
  const Vec2 a{-0.2f, 0.0f}, b{-0.05f, -0.16f}, c{0.22f, 0.16f};
  p.Line(a, b, 0.1f, Color{1, 1, 1, 1});
  p.Line(b, c, 0.1f, Color{1, 1, 1, 1});
  for (Vec2 v : {a, b, c}) p.Circle(v, 0.05f, Color{1, 1, 1, 1});
}

}  // namespace

void AddEventSprites(platform::SpriteLibrary& lib) {
  namespace s = sprite;
  lib.Add(s::kEffectRing, EffectRing);
  lib.Add(s::kEffectGlow, EffectGlow);
  lib.Add(s::kEffectConfetti, EffectConfetti);
  lib.Add(s::kStarWin, StarWin);
  lib.Add(s::kFieldLights, FieldLights);
  lib.Add(s::kLaneHighlight, LaneHighlight);
  lib.Add(s::kIconDone, IconDone);
}

}  // namespace art
