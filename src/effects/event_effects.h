#pragma once
// How play answers its events on screen, over everything else of the scene (the dimmed panels
// too): sparks, rings, glows, rising texts such as "+1", a screen flash, pulses of counters and
// confetti. Every piece is made once when the scene is built and reused, so play allocates
// nothing for them. With "Reduce motion" on, most particles stay away, flashes become a soft
// tint and moving pieces travel less; no flash ever starts within a third of a second of the
// last one (at most three a second, the common photosensitivity limit).
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/engine.h"
#include "platform/ui.h"

namespace effects {

class EventEffects : public platform::ComponentOf<EventEffects> {
 public:
  static constexpr const char* kTypeName = "EventEffects";
  static constexpr int kParticles = 64;
  static constexpr int kTexts = 6;
  static constexpr int kPulses = 8;
  static constexpr float kMinFlashGap = 1.0f / 3.0f;

  static platform::Weak<EventEffects> Instance;

  // The sprite recipes the pieces draw with (the art is the scene's).
  struct Sprites {
    const char* ring = nullptr;
    const char* glow = nullptr;
    const char* confetti = nullptr;
  };
  // A canvas named `name` at `sortingOrder` with this component and every pooled piece under it.
  static EventEffects& Build(platform::Scene& scene, const char* name, int sortingOrder,
                             const Sprites& sprites);

  // The store's int under this key (set in the scene), read when the scene starts.
  const char* reduceMotionKey = nullptr;
  bool reduceMotion = false;

  void OnCreate() override;
  void OnSceneStart() override;
  void OnFrame() override;
  void Describe(platform::FieldWriter& out) const override;

  // Positions are canvas reference pixels from the screen's centre, y up.
  platform::Vec2 WorldToCanvas(platform::Vec3 world) const;
  platform::Vec2 CanvasPositionOf(const platform::GameObject& uiObject) const;

  // `count` sparks flying out at about `speed` reference pixels a second, falling a little.
  void Sparks(platform::Vec2 at, platform::Color color, int count, float speed);
  // A ring growing from `from` to `to` across (reference pixels) while it fades.
  void Ring(platform::Vec2 at, platform::Color color, float from, float to, float seconds);
  // A soft disc that swells a little and fades: the flash on one spot.
  void Glow(platform::Vec2 at, platform::Color color, float size, float seconds);
  // A short text that pops, rises and fades.
  void RisingText(platform::Vec2 at, std::string_view text, platform::Color color, float size);
  // The whole screen tinted for a moment; refused within kMinFlashGap of the last flash.
  bool Flash(platform::Color color, float strength);
  // A label's text size, or an image's scale, swells by `amount` and settles back.
  void Pulse(platform::GameObject& target, float amount);
  // Confetti falling from above the top edge across the width.
  void Confetti(int count);

  int ActiveParticles() const;
  int ActiveTexts() const;
  int FlashesStarted() const { return flashes_; }

 private:
  struct Particle {
    platform::GameObject* object = nullptr;
    platform::UiRect* rect = nullptr;
    platform::Image* image = nullptr;
    platform::Vec2 position, velocity;
    float age = 0, life = 0, size0 = 0, size1 = 0, spin = 0, gravity = 0, alpha = 1;
    platform::Color color;
    bool live = false;
  };
  struct Text {
    platform::GameObject* object = nullptr;
    platform::UiRect* rect = nullptr;
    platform::Label* label = nullptr;
    platform::Vec2 start;
    float age = 0, life = 0, size = 0, rise = 0;
    platform::Color color;
    bool live = false;
  };
  struct PulseState {
    platform::Weak<platform::GameObject> target;
    platform::Label* label = nullptr;
    float baseSize = 0;
    platform::Vec3 baseScale;
    float age = 0, amount = 0;
    bool live = false;
  };
  enum class Look { Spark, Ring, Glow, Confetti };

  Particle* NextParticle();
  void Launch(Particle& p, Look look, platform::Vec2 at, platform::Vec2 velocity,
              platform::Color color, float size0, float size1, float life, float gravity);
  float Random01();
  float Random(float lo, float hi) { return lo + (hi - lo) * Random01(); }

  Sprites sprites_;
  std::array<Particle, kParticles> particles_{};
  std::array<Text, kTexts> texts_{};
  std::array<PulseState, kPulses> pulses_{};
  platform::GameObject* flash_ = nullptr;
  platform::Image* flashImage_ = nullptr;
  float flashAge_ = 0, flashLife_ = 0, flashAlpha_ = 0;
  double lastFlash_ = -1e9;
  int flashes_ = 0;
  size_t nextParticle_ = 0, nextText_ = 0;
  uint64_t seed_ = 0x9e3779b97f4a7c15ull;  // the game's own generator stays untouched
};

}  // namespace effects
