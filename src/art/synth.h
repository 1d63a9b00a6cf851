#pragma once
// The synthesizer the game's sounds are made with: tones and noise bursts placed in time, mixed
// into one clip. Each distinct tone or chord is rendered once, four samples at a time, and mixed
// in wherever it sounds, so a whole set of clips takes a few milliseconds. The same input gives
// the same samples on every run and every target.
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/audio.h"

namespace art::synth {

// Short effects at 44.1 kHz; the long music loop at half that (the mixer converts).
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;

// The pitch of a MIDI note number (69 is A 440 Hz).
inline float NoteHz(int midi) {
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

struct Tone {
  float start = 0;                // seconds
  float duration = 0.1f;          // seconds of sound before the tail
  float freq = 440, freqEnd = 0;  // freqEnd 0: steady pitch; else an exponential glide
  float amp = 0.3f;
  float attack = 0.004f;
  float decay = 0;        // time constant of an exponential fade (0: none)
  float release = 0.03f;  // linear fade after duration
  float overtone = 0;     // share of the second harmonic
  float third = 0;        // share of the third harmonic
  float vibrato = 0;      // depth as a share of the pitch (6 Hz)
  float drive = 0;        // soft clipping for a brassy, square-ish tone
};

// A clip in the making. Tones and bursts are only noted as they are added; Finish renders them.
class Mix {
 public:
  // `wrap`: tails run over into the start, for a loop without a seam.
  Mix(int rate, float seconds, bool wrap);
  ~Mix();
  Mix(const Mix&) = delete;
  Mix& operator=(const Mix&) = delete;

  void Add(const Tone& t);
  // Filtered noise: `tone` 0 is a dull rumble, 1 a hiss; `seed` makes it repeatable.
  void AddNoise(float start, float duration, float amp, float decay, float tone, uint32_t seed);
  // Every sound rendered and mixed, scaled so that the loudest sample is at `peak` of full scale.
  platform::AudioClip Finish(const char* name, float peak);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace art::synth
