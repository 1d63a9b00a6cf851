#pragma once
// Short vibrations the game asks for: a strong pulse on a hit, a light one on a coin. A front end
// installs what its device can do (the phone's vibrator, a gamepad's rumble); without one nothing
// happens.
#include <vector>

namespace platform {

class Haptics {
 public:
  enum class Pulse { Hit, Coin };
  virtual ~Haptics() = default;
  virtual void Play(Pulse pulse) = 0;
};

// How long each pulse lasts and how strong it is (0..1), the same on every device.
struct PulseShape {
  int milliseconds;
  float strength;
};
inline PulseShape ShapeOf(Haptics::Pulse pulse) {
  return pulse == Haptics::Pulse::Hit ? PulseShape{60, 1.0f} : PulseShape{15, 0.35f};
}

// Keeps the pulses asked for; for tests and the headless runner.
class RecordingHaptics : public Haptics {
 public:
  void Play(Pulse pulse) override { played.push_back(pulse); }
  std::vector<Pulse> played;
};

}  // namespace platform
