/*
 * Plays short screen effects from fixed pools of particles, texts and pulse slots. Build creates
 * the canvas and its pooled objects, all inactive. The effect calls then fill a slot and activate
 * its object, and OnFrame ages each live slot, animates it and retires it when its time is up. The
 * reduceMotion setting is applied mostly as an effect starts, so a change midway leaves particles
 * already flying as they are. The flash runs on unscaled time, the other effects on deltaTime.
 */
#include "effects/event_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/components.h"

namespace effects {

platform::Weak<EventEffects> EventEffects::Instance;

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

constexpr float kPi = 3.14159265358979f;

// Anchored at the centre, so a piece's position is an offset from the middle of the screen, the
// same coordinates WorldToCanvas and CanvasPositionOf return.
platform::UiRect& Rect(GameObject& o, Vec2 size) {
  auto& r = o.AddComponent<platform::UiRect>();
  r.anchor = {0.5f, 0.5f};
  r.size = size;
  return r;
}

// Fast at first, then slowing: t = 0.5 already gives 0.75.
float EaseOut(float t) {
  return 1 - (1 - t) * (1 - t);
}

}  // namespace

EventEffects& EventEffects::Build(platform::Scene& scene, const char* name, int sortingOrder,
                                  const Sprites& sprites) {
  GameObject& canvas = scene.CreateObject(name);
  canvas.AddComponent<platform::Canvas>().sortingOrder = sortingOrder;
  auto& fx = canvas.AddComponent<EventEffects>();
  fx.sprites_ = sprites;
  // The flash first, so that everything else is drawn over it.
  GameObject& flash = scene.CreateObject("ScreenFlash", &canvas);
  Rect(flash, {8000, 8000});
  fx.flashImage_ = &flash.AddComponent<platform::Image>();
  flash.SetActive(false);
  fx.flash_ = &flash;
  for (int i = 0; i < kParticles; ++i) {
    Particle& p = fx.particles_[static_cast<size_t>(i)];
    GameObject& o = scene.CreateObject("Particle" + std::to_string(i + 1), &canvas);
    p.rect = &Rect(o, {10, 10});
    p.image = &o.AddComponent<platform::Image>();
    // OnFrame narrows confetti in width alone, which needs an image that stretches with its rect.
    p.image->preserveAspect = false;
    p.object = &o;
    o.SetActive(false);
  }
  for (int i = 0; i < kTexts; ++i) {
    Text& t = fx.texts_[static_cast<size_t>(i)];
    GameObject& o = scene.CreateObject("RisingText" + std::to_string(i + 1), &canvas);
    t.rect = &Rect(o, {600, 140});
    t.label = &o.AddComponent<platform::Label>();
    t.label->bold = true;
    // RisingText assigns into this buffer, so texts of up to 15 characters need no allocation.
    t.label->text.reserve(15);
    t.object = &o;
    o.SetActive(false);
  }
  return fx;
}

void EventEffects::OnCreate() {
  Instance.Reset(this);
}

void EventEffects::OnSceneStart() {
  // Without a key, reduceMotion keeps the value it already has.
  if (reduceMotionKey) reduceMotion = GetEngine().Store().GetInt(reduceMotionKey, 0) != 0;
}

float EventEffects::Random01() {
  // xorshift64*: the effects' own numbers, so a seeded game plays the same with or without them.
  seed_ ^= seed_ >> 12;
  seed_ ^= seed_ << 25;
  seed_ ^= seed_ >> 27;
  // The shift leaves the top 24 bits, which a float holds exactly; divided by 2^24 they give 0 up
  // to but not including 1. The state must never be zero, or every later number would be zero too.
  return static_cast<float>((seed_ * 2685821657736338717ull) >> 40) / 16777216.0f;
}

Vec2 EventEffects::WorldToCanvas(platform::Vec3 world) const {
  const platform::Engine& engine = GetEngine();
  const int w = engine.ScreenWidth(), h = engine.ScreenHeight();
  const auto* camera = GetScene().FindComponent<platform::Camera>();
  if (!camera || w <= 0 || h <= 0) return {};
  const Vec2 px = camera->WorldToScreen(world, w, h);
  const float s = platform::UiRect::CanvasScale(w, h);
  // Pixels from the centre, then divided by the canvas scale: with w = 1080 and s = 0.5, px.x =
  // 810 becomes (810 - 540) / 0.5 = 540.
  return {(px.x - w * 0.5f) / s, (px.y - h * 0.5f) / s};
}

Vec2 EventEffects::CanvasPositionOf(const GameObject& uiObject) const {
  const platform::Engine& engine = GetEngine();
  const int w = engine.ScreenWidth(), h = engine.ScreenHeight();
  if (w <= 0 || h <= 0) return {};
  const platform::Rect r = platform::UiRect::ScreenRect(uiObject, w, h);
  const float s = platform::UiRect::CanvasScale(w, h);
  return {(r.center.x - w * 0.5f) / s, (r.center.y - h * 0.5f) / s};
}

// Only picks the slot; Launch marks it live and overwrites whatever it was still showing.
EventEffects::Particle* EventEffects::NextParticle() {
  // A free piece if there is one, else the oldest turn of the ring: a storm of events replaces
  // its own earliest sparks instead of growing.
  for (size_t k = 0; k < particles_.size(); ++k) {
    Particle& p = particles_[(nextParticle_ + k) % particles_.size()];
    if (!p.live) {
      nextParticle_ = (nextParticle_ + k + 1) % particles_.size();
      return &p;
    }
  }
  Particle& p = particles_[nextParticle_];
  nextParticle_ = (nextParticle_ + 1) % particles_.size();
  return &p;
}

void EventEffects::Launch(Particle& p, Look look, Vec2 at, Vec2 velocity, Color color, float size0,
                          float size1, float life, float gravity) {
  p.position = at;
  p.velocity = velocity;
  p.color = color;
  p.alpha = color.a;
  p.size0 = size0;
  p.size1 = size1;
  p.life = life;
  p.age = 0;
  p.gravity = gravity;
  // A reused slot may still hold confetti's spin, which would make OnFrame turn and flutter the
  // new piece. Confetti sets its own spin after this call.
  p.spin = 0;
  p.live = true;
  const char* sprite = look == Look::Ring       ? sprites_.ring
                       : look == Look::Glow     ? sprites_.glow
                       : look == Look::Confetti ? sprites_.confetti
                                                : nullptr;
  if (sprite) {
    p.image->sprite = sprite;
  } else {
    p.image->sprite.clear();
  }
  // A corner radius of half the size makes the spriteless square a disc. OnFrame recognises such
  // pieces by their empty sprite and keeps the radius in step as they shrink.
  p.image->cornerRadius = look == Look::Spark ? size0 * 0.5f : 0;
  p.image->color = color;
  p.rect->position = at;
  p.rect->size = {size0, size0};
  p.object->SetRotation(0);
  p.object->SetActive(true);
}

void EventEffects::Sparks(Vec2 at, Color color, int count, float speed) {
  if (reduceMotion) {
    // Integer division turns 20 into 5 and 3 into 0, which the floor raises to 1.
    count = std::max(1, count / 4);
    speed *= 0.4f;
  }
  for (int i = 0; i < count; ++i) {
    // Each spark gets its own sector and strays over at most 0.8 of it: with 8 sparks, sectors are
    // 45 degrees and the stray stays under 36, so the burst is uneven but leaves no side empty.
    const float a = 2 * kPi * (static_cast<float>(i) + Random(0, 0.8f)) / static_cast<float>(count);
    const float v = speed * Random(0.45f, 1.0f);
    const float size = Random(14, 26);
    Color c = color;
    // Every fourth spark moves 60% of the way to white: a channel of 0.2 becomes 0.68.
    if (i % 4 == 0)
      c = {c.r + (1 - c.r) * 0.6f, c.g + (1 - c.g) * 0.6f, c.b + (1 - c.b) * 0.6f, c.a};
    Launch(*NextParticle(), Look::Spark, at, {std::cos(a) * v, std::sin(a) * v}, c, size,
           size * 0.3f, Random(0.35f, 0.6f), 900);
  }
}

void EventEffects::Ring(Vec2 at, Color color, float from, float to, float seconds) {
  // Halves the growth, not the final size: 40 to 240 becomes 40 to 140.
  if (reduceMotion) to = from + (to - from) * 0.5f;
  Launch(*NextParticle(), Look::Ring, at, {}, color, from, to, seconds, 0);
}

void EventEffects::Glow(Vec2 at, Color color, float size, float seconds) {
  Launch(*NextParticle(), Look::Glow, at, {}, color, size * (reduceMotion ? 1.0f : 0.8f),
         size * (reduceMotion ? 1.0f : 1.3f), seconds, 0);
}

void EventEffects::RisingText(Vec2 at, std::string_view text, Color color, float size) {
  // Slots are taken strictly in turn, without looking for a free one. All texts live equally long,
  // so the slot reused is always the oldest.
  Text& t = texts_[nextText_];
  nextText_ = (nextText_ + 1) % texts_.size();
  t.label->text.assign(text.data(), text.size());
  t.label->color = color;
  t.label->size = size;
  t.start = at;
  t.rect->position = at;
  t.color = color;
  t.size = size;
  t.age = 0;
  t.life = 0.9f;
  t.rise = reduceMotion ? 40 : 150;
  t.live = true;
  t.object->SetActive(true);
}

bool EventEffects::Flash(Color color, float strength) {
  const double now = GetEngine().Time().unscaledTime;
  // A refused call leaves lastFlash_ alone, so repeated requests cannot push the next flash
  // further off. Its far negative start value lets the first one through.
  if (!flash_ || now - lastFlash_ < kMinFlashGap) return false;
  lastFlash_ = now;
  ++flashes_;
  flashAge_ = 0;
  flashLife_ = reduceMotion ? 0.3f : 0.22f;
  flashAlpha_ = std::clamp(strength, 0.0f, 1.0f) * (reduceMotion ? 0.25f : 1.0f);
  flashImage_->color = color.WithAlpha(flashAlpha_);
  flash_->SetActive(true);
  return true;
}

void EventEffects::Pulse(GameObject& target, float amount) {
  PulseState* slot = nullptr;
  for (PulseState& s : pulses_) {
    // The base is read only when a slot is newly taken. Reading it again in mid-pulse would record
    // the swollen size, and the target would settle larger each time.
    if (s.live && s.target.Get() == &target) slot = &s;  // again: restart, keep the base
  }
  if (!slot) {
    for (PulseState& s : pulses_) {
      if (!s.live) {
        slot = &s;
        break;
      }
    }
    // With all slots busy the pulse is dropped; no running one is cut short, as its target would
    // stay swollen.
    if (!slot) return;
    slot->target.Reset(&target);
    slot->label = target.GetComponent<platform::Label>();
    slot->baseSize = slot->label ? slot->label->size : 0;
    slot->baseScale = target.LocalScale();
  }
  slot->age = 0;
  slot->amount = reduceMotion ? amount * 0.4f : amount;
  slot->live = true;
}

void EventEffects::Confetti(int count) {
  const platform::Engine& engine = GetEngine();
  const float s = platform::UiRect::CanvasScale(engine.ScreenWidth(), engine.ScreenHeight());
  // Half the screen in reference pixels, or 540 by 960 when no positive scale is available.
  const float halfW = s > 0 ? engine.ScreenWidth() * 0.5f / s : 540;
  const float top = s > 0 ? engine.ScreenHeight() * 0.5f / s : 960;
  if (reduceMotion) count = std::max(1, count / 4);
  static constexpr Color kColors[] = {{1.0f, 0.81f, 0.25f, 1}, {0.33f, 0.84f, 0.47f, 1},
                                      {0.28f, 0.63f, 1.0f, 1}, {0.94f, 0.27f, 0.31f, 1},
                                      {1.0f, 1.0f, 1.0f, 1},   {1.0f, 0.67f, 0.24f, 1}};
  for (int i = 0; i < count; ++i) {
    Particle& p = *NextParticle();
    // The varied height staggers the arrival: at a fall of 400 a second, pieces reach the top edge
    // between 0.05 and 1 second after launch.
    const Vec2 at{Random(-halfW, halfW), top + Random(20, 400)};
    const float fall = reduceMotion ? Random(120, 200) : Random(260, 520);
    Launch(p, Look::Confetti, at, {Random(-80, 80), -fall},
           kColors[static_cast<size_t>(i) % std::size(kColors)], Random(26, 40), Random(26, 40),
           Random(2.2f, 3.2f), 0);
    // Has to follow Launch, which zeroes the spin. A spin of 0 also switches off the flutter in
    // OnFrame.
    p.spin = reduceMotion ? 0 : Random(-360, 360);
  }
}

void EventEffects::OnFrame() {
  const float dt = GetEngine().Time().deltaTime;
  for (Particle& p : particles_) {
    if (!p.live) continue;
    p.age += dt;
    // Retiring comes first, so t below stays under 1 and no piece is drawn past its end size.
    if (p.age >= p.life) {
      p.live = false;
      p.object->SetActive(false);
      continue;
    }
    const float t = p.age / p.life;
    p.velocity.y -= p.gravity * dt;
    p.position = {p.position.x + p.velocity.x * dt, p.position.y + p.velocity.y * dt};
    const float size = p.size0 + (p.size1 - p.size0) * EaseOut(t);
    p.rect->position = p.position;
    p.rect->size = {size, size};
    // Confetti flutters: its width turns as it spins.
    if (p.spin != 0) {
      p.object->SetRotation(p.object->Rotation() + p.spin * dt);
      // The width swings between 35% and 100% of the size; size0 serves as a phase, so pieces do
      // not flutter in step.
      p.rect->size.x = size * (0.35f + 0.65f * std::fabs(std::cos(p.age * 6.0f + p.size0)));
    }
    // Confetti, rings and glows stay visible longer than sparks: halfway through they keep 0.75 of
    // their alpha, sparks 0.5.
    const float fade = p.spin != 0 || p.gravity == 0 ? 1 - t * t : 1 - t;
    p.image->color = p.color.WithAlpha(p.alpha * fade);
    if (p.image->sprite.empty()) p.image->cornerRadius = size * 0.5f;
  }
  for (Text& t : texts_) {
    if (!t.live) continue;
    t.age += dt;
    if (t.age >= t.life) {
      t.live = false;
      t.object->SetActive(false);
      continue;
    }
    const float k = t.age / t.life;
    // The pop fills the first 15% of the life, about 0.135 seconds, and peaks at 1.35 times the
    // size when k is 0.075.
    const float pop = k < 0.15f ? 1 + 0.35f * std::sin(k / 0.15f * kPi) : 1;
    t.rect->position = {t.start.x, t.start.y + t.rise * EaseOut(k)};
    t.label->size = t.size * (reduceMotion ? 1 : pop);
    // Full alpha for the first half, then a linear fade: k = 0.75 gives half.
    t.label->color = t.color.WithAlpha(t.color.a * (k < 0.5f ? 1 : 1 - (k - 0.5f) * 2));
  }
  for (PulseState& s : pulses_) {
    if (!s.live) continue;
    GameObject* o = s.target.Get();
    s.age += dt;
    constexpr float kPulseSeconds = 0.3f;
    const float k = std::min(1.0f, s.age / kPulseSeconds);
    // The second factor damps the swell towards the end: an amount of 0.2 gives 1.15 at k = 0.5.
    const float swell = 1 + s.amount * std::sin(k * kPi) * (1 - k * 0.5f);
    // The label is a plain pointer, so it is touched only while the weak target still resolves.
    if (o) {
      if (s.label) {
        // The last step writes the exact base, so no rounding remains from the sine.
        s.label->size = s.baseSize * (k >= 1 ? 1 : swell);
      } else {
        const platform::Vec3 b = s.baseScale;
        const float f = k >= 1 ? 1 : swell;
        o->SetLocalScale({b.x * f, b.y * f, b.z});
      }
    }
    // A target that has gone frees its slot at once.
    if (k >= 1 || !o) s.live = false;
  }
  if (flash_ && flash_->ActiveSelf()) {
    // Unscaled like the gap check in Flash, so the tint fades even while game time is slowed or
    // stopped.
    flashAge_ += GetEngine().Time().unscaledDeltaTime;
    if (flashAge_ >= flashLife_) {
      flash_->SetActive(false);
    } else {
      const float k = flashAge_ / flashLife_;
      // Squared, so most of the tint goes early: a quarter is left halfway through.
      flashImage_->color.a = flashAlpha_ * (1 - k) * (1 - k);
    }
  }
}

int EventEffects::ActiveParticles() const {
  int n = 0;
  for (const Particle& p : particles_) n += p.live ? 1 : 0;
  return n;
}

int EventEffects::ActiveTexts() const {
  int n = 0;
  for (const Text& t : texts_) n += t.live ? 1 : 0;
  return n;
}

// Particles and texts are counts of the moment; flashes is the running total of those started.
void EventEffects::Describe(platform::FieldWriter& out) const {
  out.Field("reduceMotion", reduceMotion);
  out.Field("particles", ActiveParticles());
  out.Field("texts", ActiveTexts());
  out.Field("flashes", flashes_);
}

}  // namespace effects
