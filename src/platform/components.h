#pragma once
// The engine's own components: bodies and contact shapes, sprites, animation, camera, sound.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/describe.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace platform {

// A velocity in world units per second; the physics step moves the object by it.
class Body : public ComponentOf<Body> {
 public:
  static constexpr const char* kTypeName = "Body";
  Vec2 velocity;
  void Describe(FieldWriter& out) const override { out.Field("velocity", velocity); }
};

// A trigger-only contact shape. Two shapes touch when their layers and masks accept each other:
// (a.layer & b.mask) and (b.layer & a.mask).
class ContactShape : public ComponentOf<ContactShape> {
 public:
  static constexpr const char* kTypeName = "ContactShape";
  enum class Kind { Box, Circle };
  Kind kind = Kind::Box;
  Vec2 half{0.5f, 0.5f};  // box half size, in the object's local units
  float radius = 0.5f;    // circle radius, in the object's local units
  Vec2 offset;
  bool enabled = true;
  uint32_t layer = 1;
  uint32_t mask = 0xffffffffu;

  static ContactShape MakeBox(Vec2 half) {
    ContactShape s;
    s.kind = Kind::Box;
    s.half = half;
    return s;
  }
  static ContactShape MakeCircle(float radius) {
    ContactShape s;
    s.kind = Kind::Circle;
    s.radius = radius;
    return s;
  }
  void Describe(FieldWriter& out) const override {
    out.Field("enabled", enabled);
    out.Field("kind", kind == Kind::Box ? "box" : "circle");
  }
};

// Draws a named sprite recipe at the object's world transform.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  std::string sprite;
  Color color;
  int sortingOrder = 0;
  bool enabled = true;
  RecipeRef recipe;  // of `sprite`, for drawing
  void Describe(FieldWriter& out) const override {
    out.Field("sprite", sprite);
    out.Field("sortingOrder", sortingOrder);
    out.Field("color", color);
    out.Field("enabled", enabled);
  }
};

// Integer parameters that select procedural animation states; the recipes read them.
class Animator : public ComponentOf<Animator> {
 public:
  static constexpr const char* kTypeName = "Animator";
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name, int fallback = 0) const;
  bool HasInteger(std::string_view name) const;
  float Elapsed() const { return elapsed_; }
  void OnFrame() override;
  void Describe(FieldWriter& out) const override;

 private:
  std::map<std::string, int, std::less<>> ints_;
  float elapsed_ = 0;
};

// The orthographic main camera. World to screen: x_px = W/2 + (x - cam.x) * H / (2 * halfHeight).
class Camera : public ComponentOf<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  float halfHeight = 5;
  Color background = Color::FromBytes(14, 18, 32);
  Vec2 WorldToScreen(Vec3 world, int screenW, int screenH) const;
  Vec3 ScreenToWorld(Vec2 px, int screenW, int screenH) const;
};

// A sound source. One-shots play over whatever sounds; Play restarts the source's own clip.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  std::string clip;
  bool loop = false;
  bool playOnStart = false;

  float Volume() const { return volume_; }
  void SetVolume(float v);
  void PlayOneShot(std::string_view clipName);
  void Play();  // restart the source's own clip
  void Stop();
  uint32_t SourceId() const { return id_; }

  void OnSceneStart() override;
  void Describe(FieldWriter& out) const override;

 private:
  void Emit(AudioOp op, std::string_view clipName);
  float volume_ = 1;
  uint32_t id_ = 0;
};

}  // namespace platform
