// Every sprite of the game, drawn in its unit box [-0.5, 0.5]^2 with a few shapes each.
// Sprites that the scenes tint (buttons, progress pills, markers, icons, frames) are drawn in
// white and greys, so that the tint gives them their colour.
#include <cmath>

#include "art/art.h"
#include "art/names.h"

namespace art {

namespace {

using platform::Color;
using platform::Painter;
using platform::Vec2;

constexpr float kPi = 3.14159265358979f;
// Angles in this file are in degrees, anticlockwise from the right; this factor converts them for
// std::cos and std::sin.
constexpr float kDeg = kPi / 180.0f;

Color Rgb(palette::Rgb c, float a = 1) {
  return Color::FromBytes(c.r, c.g, c.b).WithAlpha(a);
}
Color Grey(float v, float a = 1) {
  return {v, v, v, a};
}
// Blends the colour channels but keeps a's alpha and ignores b's, so Lighten and Darken never
// change transparency. t is not clamped, so it should stay within 0 to 1. Lightening a channel of
// 0.5 by 0.4 gives 0.7.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
Color Lighten(Color c, float t) {
  return Mix(c, {1, 1, 1, 1}, t);
}
Color Darken(Color c, float t) {
  return Mix(c, {0, 0, 0, 1}, t);
}
// Scales the alpha the colour already has, where WithAlpha replaces it. A facet at 0.6 of a colour
// with alpha 0.35 comes out at 0.21, so a gem drawn in a faded colour fades as a whole.
Color Alpha(Color c, float a) {
  return c.WithAlpha(c.a * a);
}
Color Muted(Color c, float t) {
  // The weights add up to 1, so a grey keeps its value and other colours move towards a grey of
  // about the same brightness.
  const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return Mix(c, {l, l, l, c.a}, t);
}

// A repeatable pseudo-random value in [0, 1) for fragment i of a burst.
float Hash(int i, int salt) {
  // Unsigned arithmetic wraps by definition, which the mixing relies on; signed integers would not
  // do here. The same i and salt give the same value in each frame, so a fragment keeps its path
  // although nothing is stored between frames.
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits are at most 65535, so the result stays below 1.
  return static_cast<float>(h & 0xffffu) / 65536.0f;
}

Vec2 Polar(Vec2 c, float r, float deg) {
  return {c.x + r * std::cos(deg * kDeg), c.y + r * std::sin(deg * kDeg)};
}

// ---- Building blocks -------------------------------------------------------------------------

void Arc(Painter& p, Vec2 c, float r, float width, float fromDeg, float toDeg, Color col,
         int segments = 24) {
  // r is the middle of the band: a radius of 0.33 with width 0.04 covers 0.31 to 0.35.
  const float r0 = r - width * 0.5f, r1 = r + width * 0.5f;
  // Opaque segments overlap by about a pixel, so that their soft edges leave no seam.
  const float px =
      1.0f / std::max(1.0f, std::min(std::fabs(p.UnitPx().x), std::fabs(p.UnitPx().y)));
  // The overlap has to extend in the direction of the sweep, which may run either way.
  const float dir = toDeg >= fromDeg ? 1.0f : -1.0f;
  // One pixel along the outer edge, turned into degrees: at 100 pixels a unit and r1 = 0.35 it is
  // 0.01 / 0.35 radians, about 1.6 degrees. Translucent arcs get none, because the doubly covered
  // slivers would show as brighter stripes.
  const float overlap = col.a >= 0.99f ? dir * px / std::max(r1, 1e-3f) / kDeg : 0.0f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / segments;
    float a1 = fromDeg + (toDeg - fromDeg) * static_cast<float>(i + 1) / segments;
    // The last segment of an open arc must stop exactly at toDeg. In a full circle it meets the
    // first segment, so it needs the overlap like the rest.
    if (i + 1 < segments || std::fabs(toDeg - fromDeg) >= 360) a1 += overlap;
    const Vec2 q[4] = {Polar(c, r0, a0), Polar(c, r1, a0), Polar(c, r1, a1), Polar(c, r0, a1)};
    p.Polygon(q, 4, col);
  }
}

// A full ring of arc segments.
void Ring(Painter& p, Vec2 c, float r, float width, Color col, int segments = 32) {
  // The sweep of 360 degrees is what makes Arc close the seam between its last and first segments.
  Arc(p, c, r, width, 0, 360, col, segments);
}

// A line with round ends.
void Stroke(Painter& p, Vec2 a, Vec2 b, float width, Color col) {
  // The round ends reach half a width beyond a and b, so a stroke is longer than the distance
  // between its points.
  p.Line(a, b, width, col);
  p.Circle(a, width * 0.5f, col);
  p.Circle(b, width * 0.5f, col);
}

void RotRect(Painter& p, Vec2 c, Vec2 half, float deg, Color col) {
  const float cs = std::cos(deg * kDeg), sn = std::sin(deg * kDeg);
  // Rotates a corner's offset from the centre and then adds the centre; half holds half the width
  // and half the height, as for Box.
  auto at = [&](float x, float y) { return Vec2{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
  p.Polygon({at(-half.x, -half.y), at(half.x, -half.y), at(half.x, half.y), at(-half.x, half.y)},
            col);
}

// Points of an upward triangle centred on its bounding box; r is the circumradius.
void Triangle(Painter& p, Vec2 c, float r, Color col, float deg = 90) {
  // A triangle's tip is r above its centroid and its base r / 2 below, so the box's middle lies r
  // / 4 above the centroid. Moving the centroid down by that much centres the box: with r = 0.4 it
  // spans -0.3 to 0.3. The shift is worked out for the default angle of 90.
  p.RegularPolygon({c.x, c.y - r * 0.25f}, r, 3, deg, col);
}

// A spiky ball: a core disc and spikes whose bases hide inside it (no seams between spikes).
void Spikes(Painter& p, Vec2 c, float inner, float outer, int n, float deg, Color col) {
  p.Circle(c, inner, col);
  // Half the angle of a spike's base. With nine spikes it is 14.4 degrees, so each base takes 28.8
  // of the 40 degrees it has and gaps remain between the spikes.
  const float half = 180.0f / static_cast<float>(n) * 0.72f;
  for (int i = 0; i < n; ++i) {
    const float a = deg + 360.0f * static_cast<float>(i) / static_cast<float>(n);
    p.Polygon(
        {Polar(c, inner * 0.9f, a - half), Polar(c, outer, a), Polar(c, inner * 0.9f, a + half)},
        col);
  }
}

// A soft halo: stacked discs that add up to `col`'s alpha at the centre.
void Glow(Painter& p, Vec2 c, float r0, float r1, Color col, int layers = 6) {
  // Each disc gets an equal share: alpha 0.4 over 4 layers is 0.1 each. The centre lies under all
  // of them and the outer rim under one, which makes the falloff.
  const float a = col.a / static_cast<float>(layers);
  for (int i = 0; i < layers; ++i) {
    // Runs from the large disc r1 to the small one r0. layers must be at least 2, since the
    // divisor is layers - 1.
    const float t = static_cast<float>(i) / static_cast<float>(layers - 1);
    p.Circle(c, r1 + (r0 - r1) * t, col.WithAlpha(a));
  }
}

// ---- The three shapes, as polished gems: a dark rim, the body, a lit facet and a glint -------

void GemTriangle(Painter& p, Vec2 c, float r, Color col) {
  // The layers go from back to front, so the full-size dark triangle stays visible just as a rim
  // around the body.
  Triangle(p, c, r, Darken(col, 0.38f));
  // The small shift puts the body's centroid at 0.24 r below c, next to the rim's 0.25 r, so the
  // rim is nearly even on all three sides.
  Triangle(p, {c.x, c.y - r * 0.04f}, r * 0.8f, col);
  Triangle(p, {c.x, c.y + r * 0.14f}, r * 0.42f, Alpha(Lighten(col, 0.45f), 0.8f));
  p.Circle({c.x - r * 0.12f, c.y + r * 0.3f}, r * 0.07f, Color{1, 1, 1, 0.75f * col.a});
}

// h is half the side, not the whole. The body at 0.82 h leaves a rim of 0.18 h, and the lit facet
// ends at 0.64 h, inside the body.
void GemSquare(Painter& p, Vec2 c, float h, Color col) {
  p.Box(c, {h, h}, h * 0.28f, Darken(col, 0.38f));
  p.Box(c, {h * 0.82f, h * 0.82f}, h * 0.2f, col);
  p.Box({c.x, c.y + h * 0.34f}, {h * 0.62f, h * 0.3f}, h * 0.16f, Alpha(Lighten(col, 0.4f), 0.7f));
  p.Circle({c.x - h * 0.45f, c.y + h * 0.45f}, h * 0.09f, Color{1, 1, 1, 0.75f * col.a});
}

void GemCircle(Painter& p, Vec2 c, float r, Color col) {
  p.Circle(c, r, Darken(col, 0.38f));
  p.Circle(c, r * 0.84f, col);
  // The facet sits about 0.26 r off centre with radius 0.5 r, so it reaches 0.76 r and stays
  // inside the body's 0.84 r.
  p.Circle({c.x - r * 0.16f, c.y + r * 0.2f}, r * 0.5f, Alpha(Lighten(col, 0.4f), 0.6f));
  p.Circle({c.x - r * 0.34f, c.y + r * 0.38f}, r * 0.1f, Color{1, 1, 1, 0.8f * col.a});
}

void Enemy(Painter& p, Vec2 c, float r, float spin, Color col) {
  // Both spiky balls use the same count and angle, so the larger dark one forms an outline around
  // the coloured one. Only the spikes take spin; the face below uses fixed offsets and stays
  // upright.
  Spikes(p, c, r * 0.66f, r, 9, spin, Darken(col, 0.45f));
  Spikes(p, c, r * 0.56f, r * 0.86f, 9, spin, col);
  p.Circle(c, r * 0.46f, Darken(col, 0.15f));
  // An angry face makes it read as the thing to avoid even at a glance.
  const Color eye{1, 1, 1, col.a};
  const Color dark = Darken(col, 0.8f);
  // Mirrors one half of the face. Each pupil sits slightly nearer the middle than its eye, and
  // each brow drops from 0.22 r outside to 0.12 r inside, which gives the frown.
  for (int s : {-1, 1}) {
    const float fs = static_cast<float>(s);
    p.Circle({c.x + fs * r * 0.19f, c.y + r * 0.02f}, r * 0.12f, eye);
    p.Circle({c.x + fs * r * 0.17f, c.y - r * 0.0f}, r * 0.06f, dark);
    p.Line({c.x + fs * r * 0.34f, c.y + r * 0.22f}, {c.x + fs * r * 0.06f, c.y + r * 0.12f},
           r * 0.07f, dark);
  }
  p.Line({c.x - r * 0.14f, c.y - r * 0.24f}, {c.x + r * 0.14f, c.y - r * 0.24f}, r * 0.06f, dark);
}

// Shapes are numbered 0 triangle, 1 square, 2 circle, as in Gem and GemOutline. Burst numbers its
// kinds differently.
Color ShapeColor(int shape) {
  return shape == 0   ? Rgb(palette::kTriangle)
         : shape == 1 ? Rgb(palette::kSquare)
                      : Rgb(palette::kCircle);
}

// The factors make the three shapes look equally large for one size: at 0.4 the triangle's
// circumradius is 0.448, the square's half side 0.344 and the circle's radius 0.4. A shape outside
// 0 to 2 draws nothing.
void Gem(Painter& p, int shape, Vec2 c, float size, Color col) {
  if (shape == 0) GemTriangle(p, {c.x, c.y + size * 0.05f}, size * 1.12f, col);
  if (shape == 1) GemSquare(p, c, size * 0.86f, col);
  if (shape == 2) GemCircle(p, c, size, col);
}

// ---- The player's piece: state 0 power unavailable, 1 ready (glow), 2 active (brighter) ------

// The outline behind a gem of Gem's size: the same figure a little larger.
void GemOutline(Painter& p, int shape, float size, float width, Color col) {
  // The offsets and factors repeat those in Gem and must change with them. The triangle adds twice
  // the width because its sides move out by just half of what its circumradius gains: 0.09 more
  // radius gives a 0.045 border.
  if (shape == 0) Triangle(p, {0, size * 0.05f}, size * 1.12f + width * 2, col);
  if (shape == 1) p.Box({0, 0}, {size * 0.86f + width, size * 0.86f + width}, size * 0.3f, col);
  if (shape == 2) p.Circle({0, 0}, size + width, col);
}

// The player's own piece reads as alive and as the player's: the shape's colour at full
// brightness, a white outline and a soft halo, as large as its box allows.
void Piece(Painter& p, int shape, int state) {
  const Color base = ShapeColor(shape);
  const float t = p.Time();
  // Swings between 0 and 1 about every 1.26 seconds and drives the halo in states 1 and 2; state 0
  // doesn't use it and is a still picture.
  const float pulse = 0.5f + 0.5f * std::sin(t * 5.0f);
  // Chosen to fit the box with the outline: the circle reaches 0.445, and the triangle, the
  // widest, about 0.466 to each side.
  constexpr float kSize = 0.4f, kOutline = 0.045f;
  if (state == 0) {
    GemOutline(p, shape, kSize, kOutline, Color{1, 1, 1, 0.95f});
    Gem(p, shape, {0, 0}, kSize, Lighten(base, 0.08f));
    return;
  }
  if (state == 1) {
    // The halo goes first so that the outline and gem cover its middle; its summed alpha moves
    // between 0.45 and 0.6.
    Glow(p, {0, 0}, 0.3f, 0.5f, Alpha(Lighten(base, 0.3f), 0.45f + 0.15f * pulse));
    GemOutline(p, shape, kSize, kOutline, Color{1, 1, 1, 1});
    Gem(p, shape, {0, 0}, kSize, Lighten(base, 0.12f));
    return;
  }
  // Active: brighter, a stronger glow, and the power's own sign.
  const Color bright = Lighten(base, 0.3f);
  Glow(p, {0, 0}, 0.3f, 0.5f, Alpha(bright, 0.55f + 0.15f * pulse));
  if (shape == 1) {
    // The shield: a bubble around the square.
    p.Circle({0, 0}, 0.47f, Alpha(Lighten(base, 0.5f), 0.18f));
    // The band covers radii 0.44 to 0.49, just inside the box. It is drawn before the outline and
    // gem, so the square stays in front of the bubble.
    Ring(p, {0, 0}, 0.465f, 0.05f, Alpha(Lighten(base, 0.6f), 0.75f + 0.25f * pulse), 40);
  }
  GemOutline(p, shape, kSize, kOutline, Color{1, 1, 1, 1});
  Gem(p, shape, {0, 0}, kSize, bright);
  if (shape == 2) {
    // Imitation: small circles orbit the piece.
    for (int i = 0; i < 6; ++i) {
      // Six circles 60 degrees apart at 140 degrees a second; their outer edge is at 0.44 + 0.045
      // = 0.485, inside the box.
      const float a = t * 140.0f + 60.0f * static_cast<float>(i);
      p.Circle(Polar({0, 0}, 0.44f, a), 0.045f, Alpha(Lighten(base, 0.6f), 0.9f));
    }
  }
  if (shape == 0) {
    // Ready to fire: sparks above the tip.
    for (int i = 0; i < 3; ++i) {
      // The three sparks run a third of a cycle apart. Each rises from 0.3 to 0.46 while it
      // shrinks and fades to nothing, so the jump back to the start is hidden.
      const float k = std::fmod(t * 1.6f + static_cast<float>(i) / 3.0f, 1.0f);
      p.Circle({(static_cast<float>(i) - 1) * 0.12f, 0.3f + 0.16f * k}, 0.035f * (1 - k),
               Alpha(Lighten(base, 0.7f), 1 - k));
    }
  }
}

// ---- Bursts: fragments of the kind fly out, spin and fade over kBurstSeconds -----------------

void Burst(Painter& p, int kind, Color col) {
  // The clamp keeps the later formulas in range. Once the burst has run its time the sprite draws
  // nothing at all, so a burst that stays in the scene a little longer is invisible.
  const float t = std::clamp(p.Time() / sprite::kBurstSeconds, 0.0f, 1.0f);
  if (t >= 1) return;
  const float fade = 1 - t;
  // Fast at first and slowing down: half-way through the time, the fragments have covered 0.75 of
  // their distance.
  const float ease = 1 - (1 - t) * (1 - t);
  // A white flash for the first 0.35 of the burst (0.175 seconds); its alpha reaches 0 just as the
  // condition ends, so it doesn't cut off.
  if (t < 0.35f) p.Circle({0, 0}, 0.12f + 0.3f * t, Color{1, 1, 1, 0.55f * (1 - t / 0.35f)});
  Ring(p, {0, 0}, 0.08f + 0.34f * ease, 0.05f * fade, Alpha(Lighten(col, 0.4f), 0.7f * fade), 28);
  constexpr int kFragments = 14;
  for (int i = 0; i < kFragments; ++i) {
    // Fragments are about 25.7 degrees apart and the jitter stays below 20, so they look scattered
    // but never change places.
    const float a = 360.0f * static_cast<float>(i) / kFragments + 20.0f * Hash(i, kind);
    // At the end the distance lies between 0.28 and 0.4, which leaves room in the box for the
    // fragment itself. The differing salts keep angle, distance, size and spin from following one
    // another.
    const float d = (0.1f + 0.3f * (0.6f + 0.4f * Hash(i, kind + 7))) * ease;
    const float s = (0.035f + 0.035f * Hash(i, kind + 13)) * (0.4f + 0.6f * fade);
    const Vec2 c = Polar({0, 0}, d, a);
    const Color fc = Alpha(i % 3 == 0 ? Lighten(col, 0.5f) : col, fade);
    // The turn rate is between -540 and 540 halved, so a fragment turns at most 270 degrees either
    // way over the burst.
    const float spin = a + t * 540.0f * (Hash(i, kind + 3) - 0.5f);
    // Kind 0 is the enemy, then 1 triangle, 2 square and 3 circle: one more than the shape's
    // number in ShapeColor. The enemy and the triangle both throw triangles and differ in size and
    // colour.
    switch (kind) {
      case 0:
        p.RegularPolygon(c, s * 1.3f, 3, spin, fc);
        break;
      case 1:
        p.RegularPolygon(c, s * 1.2f, 3, spin, fc);
        break;
      case 2:
        p.RegularPolygon(c, s * 1.1f, 4, spin, fc);
        break;
      default:
        p.Circle(c, s, fc);
        break;
    }
  }
}

// ---- Play field ------------------------------------------------------------------------------

void Lane(Painter& p) {
  // Lanes lie on the camera's ground: the strip is that ground lit a little, drawn opaque
  // (an opaque fill costs the software renderer far less than a translucent one).
  p.Box({0, 0}, {0.47f, 0.5f}, 0.1f,
        Mix(Rgb(palette::kBackground), {0.55f, 0.65f, 1.0f, 1}, 0.05f));
  // Half of a three-pixel line, in box units. UnitPx may be negative or tiny, so its size is taken
  // and held to at least 1 before dividing.
  const float edge = 1.5f / std::max(1.0f, std::fabs(p.UnitPx().x));
  for (float s : {-1.0f, 1.0f}) {
    p.Box({s * (0.47f - edge), 0}, {edge, 0.48f}, 0, Color{0.6f, 0.7f, 1.0f, 0.1f});
  }
  // Runway dots drifting down with the play (scaled time: they stop on pause).
  constexpr int kDots = 8;
  for (int i = 0; i < kDots; ++i) {
    const float k = std::fmod(static_cast<float>(i) / kDots - p.Time() * 0.05f + 10.0f, 1.0f);
    const float y = 0.47f - 0.94f * k;
    // The alpha is 0 at both ends of the strip and strongest in the middle, so a dot that wraps
    // from one end to the other is not seen jumping.
    const float a = 0.14f * std::sin(k * kPi);
    p.Circle({0, y}, 0.03f, Color{0.7f, 0.8f, 1.0f, a});
  }
  // The piece's row glows faintly: the lane runs from y = -5.2 to 10, the piece's row is -4.4.
  p.Box({0, -0.447f}, {0.44f, 0.024f}, 0.03f, Color{0.7f, 0.8f, 1.0f, 0.05f});
}

void FieldFrame(Painter& p) {
  const float ux = std::max(1.0f, std::fabs(p.UnitPx().x));
  const float uy = std::max(1.0f, std::fabs(p.UnitPx().y));
  const Color line{0.92f, 0.95f, 1.0f, 0.55f};
  const Color glow{0.92f, 0.95f, 1.0f, 0.12f};
  // Widths follow the screen: a glow and a line of 7 and 2.5 pixels on a 1920-pixel screen.
  const float k = std::max(ux, uy) / 1920.0f;
  for (int layer = 0; layer < 2; ++layer) {
    const float w = (layer == 0 ? 7.0f : 2.5f) * k;
    // Each axis has its own pixel scale; dividing by both gives the vertical and horizontal bars
    // the same thickness on a stretched image.
    const float tx = w / ux, ty = w / uy;
    const Color c = layer == 0 ? glow : line;
    p.Box({-0.5f + tx, 0}, {tx, 0.5f}, 0, c);
    p.Box({0.5f - tx, 0}, {tx, 0.5f}, 0, c);
    // The horizontal bars stop where the vertical ones begin. The colours are translucent, so bars
    // crossing in the corners would leave brighter squares there.
    p.Box({0, -0.5f + ty}, {0.5f - 2 * tx, ty}, 0, c);
    p.Box({0, 0.5f - ty}, {0.5f - 2 * tx, ty}, 0, c);
  }
}

// ---- UI --------------------------------------------------------------------------------------

void Panel(Painter& p) {
  const float ux = std::max(1.0f, std::fabs(p.UnitPx().x));
  const float uy = std::max(1.0f, std::fabs(p.UnitPx().y));
  // Four pixels in box units on each axis, so the border is equally thick on all sides whatever
  // the panel's shape.
  const float bx = 4 / ux, by = 4 / uy;
  const Color panel = Rgb(palette::kPanel, 0.96f);
  // The border is the part of this lighter box that the next, smaller one leaves uncovered.
  p.Box({0, 0}, {0.5f, 0.5f}, 0.06f, Lighten(panel, 0.18f));
  p.Box({0, 0}, {0.5f - bx, 0.5f - by}, 0.055f, panel);
  p.Box({0, 0.5f - 0.09f}, {0.5f - 3 * bx, 0.06f}, 0.05f, Color{1, 1, 1, 0.04f});
}

void Button(Painter& p) {
  // Shadow, body, and a lit top band; white so that the image colour gives the hue.
  p.Box({0, -0.035f}, {0.5f, 0.465f}, 0.5f, Grey(0.45f));
  // The body is as tall as the shadow but sits 0.07 higher, so the shadow shows along the bottom
  // edge while the pair fills the box from -0.5 to 0.5.
  p.Box({0, 0.035f}, {0.5f, 0.465f}, 0.5f, Grey(0.88f));
  // Opaque layers: cheap to draw, and the lit band keeps the button's own hue.
  p.Box({0, 0.2f}, {0.46f, 0.22f}, 0.5f, Grey(1));
}

void ButtonRound(Painter& p) {
  // The same shadow and body as Button, as discs: shifted 0.03 down and up with radius 0.47, they
  // touch the box's bottom and top.
  p.Circle({0, -0.03f}, 0.47f, Grey(0.45f));
  p.Circle({0, 0.03f}, 0.47f, Grey(0.88f));
  p.Circle({0, 0.1f}, 0.34f, Grey(0.95f));
}

const Color kIcon{1, 1, 1, 1};
// Icons have no real cut-outs: a hole is this dark colour painted over the white, so it must be
// drawn after the part it pierces.
const Color kIconHole = Color::FromBytes(22, 28, 48);

void IconPause(Painter& p) {
  for (float s : {-1.0f, 1.0f}) p.Box({s * 0.16f, 0}, {0.09f, 0.32f}, 0.05f, kIcon);
}

void IconPlay(Painter& p) {
  p.Polygon({{-0.22f, -0.36f}, {0.38f, 0}, {-0.22f, 0.36f}}, kIcon);
  p.Circle({-0.2f, 0}, 0.02f, kIcon);
}

void IconCoin(Painter& p) {
  const Color gold = Color::FromBytes(255, 196, 52);
  p.Circle({0, 0}, 0.48f, Color::FromBytes(176, 112, 18));
  p.Circle({0, 0.02f}, 0.44f, gold);
  Ring(p, {0, 0.02f}, 0.33f, 0.04f, Color::FromBytes(214, 146, 28), 36);
  p.RegularPolygon({0, 0.02f}, 0.17f, 4, 90, Color::FromBytes(214, 146, 28));
  p.Circle({-0.18f, 0.2f}, 0.07f, Color{1, 1, 1, 0.75f});
}

void IconLock(Painter& p) {
  // The shackle's upper half. The two short bars below stand at the arc's radius of 0.2 and are as
  // wide as its band, so they continue it down into the body.
  Arc(p, {0, 0.1f}, 0.2f, 0.09f, 0, 180, kIcon);
  for (float s : {-1.0f, 1.0f}) p.Box({s * 0.2f, 0.05f}, {0.045f, 0.06f}, 0, kIcon);
  p.Box({0, -0.17f}, {0.32f, 0.25f}, 0.07f, kIcon);
  p.Circle({0, -0.12f}, 0.065f, kIconHole);
  p.Box({0, -0.22f}, {0.03f, 0.08f}, 0.02f, kIconHole);
}

void Chevron(Painter& p, float dir, float size, float width) {
  // dir 1 points left and -1 right. size is half the height and the full width: with 0.3 the tip
  // is at x = -0.15 and the arms end at x = 0.15, y = -0.3 and 0.3.
  const Vec2 tip{-dir * size * 0.5f, 0};
  Stroke(p, {dir * size * 0.5f, size}, tip, width, kIcon);
  Stroke(p, {dir * size * 0.5f, -size}, tip, width, kIcon);
}

void IconBack(Painter& p) {
  Chevron(p, 1, 0.26f, 0.12f);
  Stroke(p, {-0.1f, 0}, {0.36f, 0}, 0.12f, kIcon);
}

void IconMarket(Painter& p) {
  Arc(p, {0, 0.16f}, 0.17f, 0.07f, 0, 180, kIcon);
  p.Box({0, -0.12f}, {0.34f, 0.3f}, 0.07f, kIcon);
  p.Circle({0, -0.12f}, 0.12f, kIconHole);
  p.Circle({0, -0.12f}, 0.07f, kIcon);
}

void IconOptions(Painter& p) {
  // Eight teeth centred on the disc's edge and turned to face outward. The disc drawn afterwards
  // hides their inner halves, and the outer halves stick out to about 0.43.
  for (int i = 0; i < 8; ++i)
    RotRect(p, Polar({0, 0}, 0.33f, 45.0f * i), {0.1f, 0.08f}, 45.0f * i, kIcon);
  p.Circle({0, 0}, 0.33f, kIcon);
  p.Circle({0, 0}, 0.13f, kIconHole);
}

void IconQuit(Painter& p) {
  // From 125 to 415 degrees the arc goes round by the bottom and leaves a 70-degree gap centred at
  // the top, where the stroke stands. An end given as 55 instead would make Arc sweep back across
  // the gap.
  Arc(p, {0, -0.04f}, 0.32f, 0.1f, 125, 415, kIcon, 30);
  Stroke(p, {0, 0.04f}, {0, 0.4f}, 0.1f, kIcon);
}

void IconAd(Painter& p) {
  p.Box({0, 0.05f}, {0.44f, 0.32f}, 0.08f, kIcon);
  p.Box({0, 0.05f}, {0.36f, 0.24f}, 0.05f, kIconHole);
  p.Polygon({{-0.09f, -0.08f}, {0.15f, 0.05f}, {-0.09f, 0.18f}}, kIcon);
  p.Box({0, -0.36f}, {0.2f, 0.04f}, 0.03f, kIcon);
}

void IconRetry(Painter& p) {
  // Covers 270 degrees and leaves the quarter from 340 to 70 open, so the arrowhead has free space
  // in front of it.
  Arc(p, {0, 0}, 0.3f, 0.1f, 70, 340, kIcon, 30);
  // The arrowhead at the arc's start, pointing along it (anticlockwise end).
  const Vec2 e = Polar({0, 0}, 0.3f, 70);
  p.Polygon({{e.x + 0.16f, e.y + 0.02f}, {e.x - 0.06f, e.y + 0.16f}, {e.x - 0.06f, e.y - 0.14f}},
            kIcon);
}

void IconLevels(Painter& p) {
  for (float x : {-0.19f, 0.19f})
    for (float y : {-0.19f, 0.19f}) p.Box({x, y}, {0.15f, 0.15f}, 0.05f, kIcon);
}

void IconHome(Painter& p) {
  p.Polygon({{-0.44f, 0.02f}, {0, 0.42f}, {0.44f, 0.02f}}, kIcon);
  // The walls reach up to 0.06, a little above the roof's base at 0.02, so no gap shows between
  // them.
  p.Box({0, -0.19f}, {0.3f, 0.25f}, 0.04f, kIcon);
  p.Box({0, -0.28f}, {0.08f, 0.16f}, 0.03f, kIconHole);
}

void ProgressEmpty(Painter& p) {
  const float ux = std::max(1.0f, std::fabs(p.UnitPx().x));
  const float uy = std::max(1.0f, std::fabs(p.UnitPx().y));
  p.Box({0, 0}, {0.5f, 0.5f}, 0.5f, Color{1, 1, 1, 0.35f});
  // Three pixels smaller on each side, which leaves a thin light rim around the dark inside at any
  // size.
  p.Box({0, 0}, {0.5f - 3 / ux, 0.5f - 3 / uy}, 0.5f, Color{0.08f, 0.09f, 0.14f, 0.8f});
}

void ProgressFull(Painter& p) {
  p.Box({0, 0}, {0.5f, 0.5f}, 0.5f, Grey(0.95f));
  p.Box({0, 0.18f}, {0.42f, 0.18f}, 0.5f, Color{1, 1, 1, 0.5f});
}

void PageMarker(Painter& p) {
  p.Circle({0, 0}, 0.45f, Color{1, 1, 1, 0.35f});
  p.Circle({0, 0}, 0.34f, kIcon);
}

void Title(Painter& p) {
  // The three shapes over the name, all inside the square box the scenes give the title.
  const float t = p.Time();
  // Offsets of 2.1 and 4.2 are about a third and two thirds of a full turn, so the shapes bob one
  // after another like a wave.
  const float bob[3] = {std::sin(t * 2.0f), std::sin(t * 2.0f + 2.1f), std::sin(t * 2.0f + 4.2f)};
  for (int i = 0; i < 3; ++i) {
    const Vec2 c{-0.3f + 0.3f * static_cast<float>(i), 0.2f + 0.02f * bob[i]};
    Glow(p, c, 0.08f, 0.15f, Alpha(ShapeColor(i), 0.35f), 4);
    Gem(p, i, c, 0.1f, ShapeColor(i));
  }
  // The shadow is the same text a little to the right and below, and has to come before the bright
  // copy.
  p.Text("Trovique", {0.006f, -0.146f}, 0.19f, Color{0, 0, 0, 0.35f}, platform::TextAlign::Center,
         true);
  p.Text("Trovique", {0, -0.14f}, 0.19f, Rgb(palette::kText), platform::TextAlign::Center, true);
}

void Trophy(Painter& p) {
  const Color gold = Color::FromBytes(255, 226, 140);
  const Color deep = Color::FromBytes(214, 160, 60);
  // Each handle is a half ring open towards the cup: -90 to 90 on the right, 90 to 270 on the
  // left. The cup is drawn later and covers their inner ends.
  for (float s : {-1.0f, 1.0f})
    Arc(p, {s * 0.27f, 0.18f}, 0.13f, 0.06f, s > 0 ? -90 : 90, s > 0 ? 90 : 270, deep);
  p.Polygon({{-0.3f, 0.36f}, {0.3f, 0.36f}, {0.2f, -0.02f}, {0, -0.1f}, {-0.2f, -0.02f}}, gold);
  p.Box({0, 0.36f}, {0.32f, 0.04f}, 0.03f, deep);
  p.Polygon({{-0.18f, 0.3f}, {-0.08f, 0.3f}, {-0.05f, 0.02f}, {-0.12f, 0.04f}},
            Color{1, 1, 1, 0.45f});
  p.Box({0, -0.17f}, {0.05f, 0.1f}, 0, deep);
  p.Box({0, -0.3f}, {0.2f, 0.05f}, 0.02f, gold);
  p.Box({0, -0.4f}, {0.26f, 0.06f}, 0.03f, deep);
  p.Star({0, 0.17f}, 0.09f, 0.04f, 5, 90, Color{1, 1, 1, 0.85f});
}

void Star(Painter& p) {
  // The grey star goes underneath and shows as an edge around the smaller white one; both stay
  // colourless for the tint.
  Spikes(p, {0, -0.02f}, 0.24f, 0.5f, 5, 90, Grey(0.78f));
  Spikes(p, {0, -0.02f}, 0.18f, 0.38f, 5, 90, Grey(1));
  p.Circle({-0.07f, 0.06f}, 0.05f, Color{1, 1, 1, 0.9f});
}

// ---- Decorative --------------------------------------------------------------------------------

// The ten states of a background shape, picked by the animation parameter (1..10).
void BackgroundAnimation(Painter& p) {
  const float t = p.Time();
  const Color y = Rgb(palette::kTriangle), g = Rgb(palette::kSquare), b = Rgb(palette::kCircle);
  const Color r = Rgb(palette::kEnemy), a = Rgb(palette::kAccent);
  switch (p.Animation()) {
    case 2: {  // a square breathing
      // The half side moves between 0.2 and 0.32, and the inner square and corner radii are
      // fractions of it, so the whole figure breathes together.
      const float s = 0.26f + 0.06f * std::sin(t * 1.8f);
      p.Box({0, 0}, {s, s}, s * 0.25f, Alpha(g, 0.85f));
      p.Box({0, 0}, {s * 0.6f, s * 0.6f}, s * 0.15f, Alpha(Lighten(g, 0.3f), 0.6f));
      break;
    }
    case 3: {  // a circle drifting on a slow loop
      // The two axes swing at different rates, so the path is a wandering loop rather than a
      // straight line. The circle reaches at most 0.16 + 0.28 = 0.44 from the centre on either
      // axis.
      const Vec2 c{0.16f * std::sin(t * 0.7f), 0.16f * std::sin(t * 1.1f)};
      p.Circle(c, 0.28f, Alpha(b, 0.85f));
      p.Circle({c.x - 0.06f, c.y + 0.07f}, 0.12f, Alpha(Lighten(b, 0.4f), 0.5f));
      break;
    }
    case 4: {  // rings pulsing outward
      for (int i = 0; i < 3; ++i) {
        // The rings are a third of a cycle apart, and each fades to nothing as it reaches full
        // size, which hides its restart in the middle.
        const float k = std::fmod(t * 0.35f + static_cast<float>(i) / 3.0f, 1.0f);
        Ring(p, {0, 0}, 0.08f + 0.36f * k, 0.05f, Alpha(b, 0.9f * (1 - k)), 32);
      }
      break;
    }
    case 5: {  // two triangles turning against each other
      p.RegularPolygon({0, 0}, 0.44f, 3, 90 + t * 25.0f, Alpha(y, 0.55f));
      p.RegularPolygon({0, 0}, 0.3f, 3, -90 - t * 40.0f, Alpha(Lighten(y, 0.3f), 0.8f));
      break;
    }
    case 6: {  // a turning diamond
      p.RegularPolygon({0, 0}, 0.42f, 4, 45 + t * 30.0f, Alpha(g, 0.7f));
      p.RegularPolygon({0, 0}, 0.22f, 4, -t * 30.0f, Alpha(Lighten(g, 0.4f), 0.7f));
      break;
    }
    case 7: {  // three moons circling
      p.Circle({0, 0}, 0.1f, Alpha(b, 0.6f));
      for (int i = 0; i < 3; ++i) {
        // The moons are 120 degrees apart and get lighter with i (0, 0.15, 0.3), so they can be
        // told apart.
        p.Circle(Polar({0, 0}, 0.32f, t * 50.0f + 120.0f * i), 0.11f,
                 Alpha(Lighten(b, 0.15f * i), 0.85f));
      }
      break;
    }
    case 8: {  // a hexagon breathing and turning
      const float s = 0.36f + 0.07f * std::sin(t * 1.4f);
      p.RegularPolygon({0, 0}, s, 6, t * 12.0f, Alpha(a, 0.7f));
      // 30 degrees is half of a hexagon's 60-degree step, so the inner corners face the middle of
      // the outer sides while both turn together.
      p.RegularPolygon({0, 0}, s * 0.55f, 6, t * 12.0f + 30, Alpha(Lighten(a, 0.35f), 0.7f));
      break;
    }
    case 9: {  // a plus turning
      const float d = t * 35.0f;
      RotRect(p, {0, 0}, {0.4f, 0.1f}, d, Alpha(r, 0.45f));
      RotRect(p, {0, 0}, {0.4f, 0.1f}, d + 90, Alpha(r, 0.45f));
      // Placed over the middle, where the two translucent bars overlap and would otherwise show a
      // denser square.
      p.Circle({0, 0}, 0.13f, Alpha(Lighten(r, 0.3f), 0.6f));
      break;
    }
    case 10: {  // a twinkling star
      // One factor between 0.6 and 1 scales the core, the spikes and the white centre, so the star
      // keeps its proportions as it twinkles.
      const float s = 0.8f + 0.2f * std::sin(t * 3.0f);
      Spikes(p, {0, 0}, 0.16f * s, 0.46f * s, 4, 90 + t * 10.0f, Alpha(Lighten(a, 0.5f), 0.85f));
      p.Circle({0, 0}, 0.1f * s, Color{1, 1, 1, 0.8f});
      break;
    }
    // Values outside 2 to 10 also end up here, so an unexpected number still shows a picture.
    default: {  // 1 (and unset): a triangle turning slowly
      p.RegularPolygon({0, 0}, 0.45f, 3, 90 + t * 20.0f, Alpha(y, 0.8f));
      p.RegularPolygon({0, 0}, 0.22f, 3, 90 + t * 20.0f, Alpha(Lighten(y, 0.4f), 0.6f));
      break;
    }
  }
}

void Fader(Painter& p, int shape) {
  // The number is a shape's, as in ShapeColor, and gives both the figure and its colour. Nothing
  // here depends on time.
  const Color c = ShapeColor(shape);
  Glow(p, {0, 0}, 0.28f, 0.5f, Alpha(c, 0.4f), 4);
  Gem(p, shape, {0, 0}, 0.3f, c);
}

void Rotator(Painter& p) {
  // Light rays around a soft centre, turned by the image's rotation.
  constexpr int kRays = 12;
  for (int i = 0; i < kRays; ++i) {
    // Twelve rays are 30 degrees apart and each is 14 wide, which leaves gaps of 16. The drawing
    // itself stands still.
    const float a = 360.0f * static_cast<float>(i) / kRays;
    p.Polygon({{0, 0}, Polar({0, 0}, 0.5f, a - 7), Polar({0, 0}, 0.5f, a + 7)},
              Color{0.75f, 0.85f, 1, 0.16f});
  }
  Glow(p, {0, 0}, 0.06f, 0.22f, Color{0.8f, 0.9f, 1, 0.25f}, 3);
}

// ---- Tutorial pictures -----------------------------------------------------------------------

void TutBackground(Painter& p) {
  // Fills nearly the whole box, so each picture calls this before it draws anything else.
  p.Box({0, 0}, {0.5f, 0.5f}, 0.08f, Color{0.06f, 0.08f, 0.14f, 0.9f});
  for (int i = 0; i < 4; ++i) {
    // The lanes' centres use the same numbers as TutLane; change both together or the figures will
    // stand beside their lanes.
    p.Box({-0.33f + 0.22f * static_cast<float>(i), 0}, {0.095f, 0.46f}, 0.04f,
          Color{0.55f, 0.65f, 1.0f, 0.07f});
  }
}

float TutLane(int i) {
  // Lanes 0 to 3 are centred at -0.33, -0.11, 0.11 and 0.33.
  return -0.33f + 0.22f * static_cast<float>(i);
}

void Arrow(Painter& p, Vec2 from, Vec2 to, float width, Color c) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Two equal points have no direction, and the division below would fail; nothing is drawn then.
  if (len <= 0) return;
  const float ux = dx / len, uy = dy / len;
  // The head is 2.2 widths long and the shaft ends at its base, so the tip lands exactly on `to`.
  // An arrow should be longer than that: with width 0.022 the head takes 0.048.
  const Vec2 base{to.x - ux * width * 2.2f, to.y - uy * width * 2.2f};
  Stroke(p, from, base, width, c);
  // (-uy, ux) is the direction turned by a right angle; it spreads the base 1.6 widths to each
  // side.
  p.Polygon({to,
             {base.x - uy * width * 1.6f, base.y + ux * width * 1.6f},
             {base.x + uy * width * 1.6f, base.y - ux * width * 1.6f}},
            c);
}

void Finger(Painter& p, Vec2 c, float k) {
  // As k goes from 0 to 1 the ripple grows from the fingertip's radius 0.05 to 0.11 and fades out,
  // so a looping k restarts without a visible jump.
  Ring(p, c, 0.05f + 0.06f * k, 0.02f, Color{1, 1, 1, 0.7f * (1 - k)}, 24);
  p.Circle(c, 0.05f, Color{1, 1, 1, 0.9f});
}

void TutLanes(Painter& p) {
  TutBackground(p);
  Gem(p, 0, {TutLane(1), -0.34f}, 0.07f, ShapeColor(0));
  // One arrow goes to the neighbouring lane and the other two lanes across, and both start 0.06
  // beside the piece's lane.
  Arrow(p, {TutLane(1) - 0.06f, -0.16f}, {TutLane(0), -0.16f}, 0.025f, Color{1, 1, 1, 0.8f});
  Arrow(p, {TutLane(1) + 0.06f, -0.16f}, {TutLane(3), -0.16f}, 0.025f, Color{1, 1, 1, 0.8f});
}

void TutCollect(Painter& p) {
  TutBackground(p);
  // A two-second cycle: the falling triangle goes from 0.34 to -0.16, just above the waiting
  // piece, and starts again from the top.
  const float k = std::fmod(p.Time() * 0.5f, 1.0f);
  GemTriangle(p, {TutLane(2), 0.34f - 0.5f * k}, 0.08f, ShapeColor(0));
  Gem(p, 0, {TutLane(2), -0.34f}, 0.08f, ShapeColor(0));
  Glow(p, {TutLane(2), -0.34f}, 0.06f, 0.13f, Alpha(ShapeColor(0), 0.3f), 3);
  p.Circle({0.3f, 0.36f}, 0.07f, Color::FromBytes(255, 196, 52));
  p.Text("+1", {0.3f, 0.22f}, 0.08f, Rgb(palette::kText), platform::TextAlign::Center, true);
}

void TutDodge(Painter& p) {
  TutBackground(p);
  Enemy(p, {TutLane(1), 0.1f}, 0.09f, p.Time() * 40, Rgb(palette::kEnemy));
  // A ghost of the piece in the lane it leaves. The gem's layers take their alpha from the colour,
  // so 0.35 fades its rim, facet and glint too.
  Gem(p, 0, {TutLane(1), -0.34f}, 0.07f, Alpha(ShapeColor(0), 0.35f));
  Gem(p, 0, {TutLane(2), -0.34f}, 0.07f, ShapeColor(0));
  Arrow(p, {TutLane(1) + 0.05f, -0.2f}, {TutLane(2), -0.2f}, 0.022f, Color{1, 1, 1, 0.8f});
}

void TutTap(Painter& p) {
  TutBackground(p);
  p.Box({0, 0}, {0.004f, 0.44f}, 0, Color{1, 1, 1, 0.3f});
  const float k = std::fmod(p.Time() * 0.8f, 1.0f);
  Finger(p, {-0.25f, 0.05f}, k);
  // Half a cycle behind the left finger, so the taps alternate between the two halves.
  Finger(p, {0.25f, 0.05f}, std::fmod(k + 0.5f, 1.0f));
  Arrow(p, {-0.16f, -0.2f}, {-0.36f, -0.2f}, 0.025f, Color{1, 1, 1, 0.8f});
  Arrow(p, {0.16f, -0.2f}, {0.36f, -0.2f}, 0.025f, Color{1, 1, 1, 0.8f});
}

void TutShoot(Painter& p) {
  TutBackground(p);
  const float k = std::fmod(p.Time() * 0.7f, 1.0f);
  Gem(p, 0, {TutLane(1), -0.34f}, 0.08f, Lighten(ShapeColor(0), 0.25f));
  // The bullet's centre rises from -0.2 to 0.25, where its top is inside the enemy. The enemy is
  // drawn afterwards, so the bullet seems to go into it.
  p.Box({TutLane(1), -0.2f + 0.45f * k}, {0.018f, 0.04f}, 0.018f, Lighten(ShapeColor(0), 0.5f));
  Enemy(p, {TutLane(1), 0.32f}, 0.09f, p.Time() * 40, Rgb(palette::kEnemy));
}

void TutSwipeUp(Painter& p) {
  TutBackground(p);
  const float k = std::fmod(p.Time() * 0.8f, 1.0f);
  Arrow(p, {0, -0.3f}, {0, 0.3f}, 0.035f, Color{1, 1, 1, 0.35f});
  // The finger itself moves here, from -0.3 to 0.25, so its ripple is held at a fixed 0.3 rather
  // than animated.
  Finger(p, {0, -0.3f + 0.55f * k}, 0.3f);
}

void TutSwitch(Painter& p) {
  TutBackground(p);
  // The remainder lies in 0 to just under 3, so each shape is the current one for a second and the
  // index stays within 0 to 2.
  const int current = static_cast<int>(std::fmod(p.Time(), 3.0f));
  for (int i = 0; i < 3; ++i) {
    const Color c = i == current ? ShapeColor(i) : Alpha(Muted(ShapeColor(i), 0.5f), 0.45f);
    Gem(p, i, {-0.26f + 0.26f * static_cast<float>(i), 0.02f}, 0.08f, c);
  }
  Arc(p, {0, 0.02f}, 0.3f, 0.02f, 30, 150, Color{1, 1, 1, 0.6f});
  p.Text("A", {-0.3f, -0.3f}, 0.1f, Rgb(palette::kText), platform::TextAlign::Center, true);
  p.Text("D", {0.3f, -0.3f}, 0.1f, Rgb(palette::kText), platform::TextAlign::Center, true);
}

void TutShield(Painter& p) {
  TutBackground(p);
  const Color g = ShapeColor(1);
  p.Circle({TutLane(2), -0.3f}, 0.14f, Alpha(Lighten(g, 0.5f), 0.2f));
  Ring(p, {TutLane(2), -0.3f}, 0.14f, 0.02f, Lighten(g, 0.6f), 32);
  Gem(p, 1, {TutLane(2), -0.3f}, 0.08f, Lighten(g, 0.3f));
  Enemy(p, {TutLane(2), -0.05f}, 0.08f, p.Time() * 40, Rgb(palette::kEnemy));
  for (int i = 0; i < 5; ++i) {
    // Five sparks from 30 to 150 degrees form an arch above the shield's top, where the enemy
    // meets it.
    p.Circle(Polar({TutLane(2), -0.14f}, 0.08f, 30.0f + 30.0f * i), 0.015f, Lighten(g, 0.6f));
  }
}

// ---- The window and web-app icon -------------------------------------------------------------

void AppIcon(Painter& p) {
  // The lighter box shows 0.04 wide around the dark one as a border. The icon has no motion, since
  // nothing in it reads the time.
  p.Box({0, 0}, {0.5f, 0.5f}, 0.22f, Color::FromBytes(30, 38, 66));
  p.Box({0, 0}, {0.46f, 0.46f}, 0.2f, Rgb(palette::kBackground));
  Gem(p, 0, {-0.19f, 0.17f}, 0.15f, ShapeColor(0));
  Gem(p, 1, {0.19f, 0.17f}, 0.15f, ShapeColor(1));
  Gem(p, 2, {0, -0.18f}, 0.16f, ShapeColor(2));
}

}  // namespace

void AddSprites(platform::SpriteLibrary& lib) {
  namespace s = sprite;
  // state is captured by value because the recipe may run long after this loop has ended. The
  // index matches the order of the three names for each shape.
  for (int state = 0; state < 3; ++state) {
    lib.Add(s::kTriangle[state], [state](Painter& p) { Piece(p, 0, state); });
    lib.Add(s::kSquare[state], [state](Painter& p) { Piece(p, 1, state); });
    lib.Add(s::kCircle[state], [state](Painter& p) { Piece(p, 2, state); });
  }
  lib.Add(s::kFallingEnemy, [](Painter& p) {
    // Spikes turning 45 degrees a second; nine of them look the same every 40 degrees, so the
    // turn is one of 80 half-degree steps of that, and each step is drawn once (SpriteCache).
    constexpr float kTurn = 45, kRepeat = 40;
    constexpr int kSteps = 80;
    const int step = p.Phase(kRepeat / kTurn, kSteps);
    // Each step is half a degree: step 79 gives 39.5, and going back to 0 looks like reaching 40,
    // so the turn has no jump.
    Enemy(p, {0, 0}, 0.5f, kRepeat * static_cast<float>(step) / kSteps, Rgb(palette::kEnemy));
  });
  lib.Add(s::kFallingTriangle, [](Painter& p) { GemTriangle(p, {0, 0.02f}, 0.5f, ShapeColor(0)); });
  lib.Add(s::kFallingSquare, [](Painter& p) { GemSquare(p, {0, 0}, 0.4f, ShapeColor(1)); });
  lib.Add(s::kFallingCircle, [](Painter& p) { GemCircle(p, {0, 0}, 0.45f, ShapeColor(2)); });
  lib.Add(s::kBullet, [](Painter& p) {
    const Color y = Rgb(palette::kTriangle);
    p.Box({0, 0}, {0.5f, 0.5f}, 0.5f, Alpha(y, 0.3f));
    p.Box({0, 0}, {0.32f, 0.42f}, 0.32f, Lighten(y, 0.2f));
    p.Box({0, 0.04f}, {0.15f, 0.32f}, 0.15f, Color{1, 1, 1, 0.95f});
  });
  // The first number selects the fragments' form in Burst, where the enemy is 0; the shapes are
  // therefore one higher than in the ShapeColor call beside them.
  lib.Add(s::kBurstEnemy, [](Painter& p) { Burst(p, 0, Rgb(palette::kEnemy)); });
  lib.Add(s::kBurstTriangle, [](Painter& p) { Burst(p, 1, ShapeColor(0)); });
  lib.Add(s::kBurstSquare, [](Painter& p) { Burst(p, 2, ShapeColor(1)); });
  lib.Add(s::kBurstCircle, [](Painter& p) { Burst(p, 3, ShapeColor(2)); });
  lib.Add(s::kLane, Lane);
  lib.Add(s::kFieldFrame, FieldFrame);
  lib.Add(s::kPanel, Panel);
  lib.Add(s::kButton, Button);
  lib.Add(s::kButtonRound, ButtonRound);
  lib.Add(s::kIconPause, IconPause);
  lib.Add(s::kIconPlay, IconPlay);
  lib.Add(s::kIconCoin, IconCoin);
  lib.Add(s::kIconLock, IconLock);
  lib.Add(s::kIconBack, IconBack);
  lib.Add(s::kIconMarket, IconMarket);
  lib.Add(s::kIconOptions, IconOptions);
  lib.Add(s::kIconQuit, IconQuit);
  lib.Add(s::kIconAd, IconAd);
  lib.Add(s::kIconRetry, IconRetry);
  lib.Add(s::kIconLevels, IconLevels);
  lib.Add(s::kIconHome, IconHome);
  lib.Add(s::kProgressEmpty, ProgressEmpty);
  lib.Add(s::kProgressFull, ProgressFull);
  lib.Add(s::kPageMarker, PageMarker);
  // Both arrows are the same chevron, mirrored by the sign of its first argument.
  lib.Add(s::kArrowLeft, [](Painter& p) { Chevron(p, 1, 0.3f, 0.14f); });
  lib.Add(s::kArrowRight, [](Painter& p) { Chevron(p, -1, 0.3f, 0.14f); });
  lib.Add(s::kTitle, Title);
  lib.Add(s::kTrophy, Trophy);
  lib.Add(s::kStar, Star);
  lib.Add(s::kBackgroundAnimation, BackgroundAnimation);
  // The names go by colour and the numbers by shape: blue is the circle, green the square and
  // yellow the triangle.
  lib.Add(s::kFaderBlue, [](Painter& p) { Fader(p, 2); });
  lib.Add(s::kFaderGreen, [](Painter& p) { Fader(p, 1); });
  lib.Add(s::kFaderYellow, [](Painter& p) { Fader(p, 0); });
  lib.Add(s::kRotator, Rotator);
  lib.Add(s::kTutLanes, TutLanes);
  lib.Add(s::kTutCollect, TutCollect);
  lib.Add(s::kTutDodge, TutDodge);
  lib.Add(s::kTutTap, TutTap);
  lib.Add(s::kTutShoot, TutShoot);
  lib.Add(s::kTutSwipeUp, TutSwipeUp);
  lib.Add(s::kTutSwitch, TutSwitch);
  lib.Add(s::kTutShield, TutShield);
  lib.Add(s::kAppIcon, AppIcon);
  // Adds the event sprites to the same library, so one call to AddSprites registers them as well.
  AddEventSprites(lib);
}

}  // namespace art
