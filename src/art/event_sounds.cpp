// The sounds that answer play's events (a hit, a shot's kill, the last seconds' tick) and the
// levels' own music: a brisker loop than the menu's, in another key, seamless like it.
#include <cstdint>

#include "art/art.h"
#include "art/names.h"
#include "art/synth.h"

namespace art {

namespace {

using synth::kEffectRate;
using synth::kMusicRate;
using synth::Mix;
using synth::NoteHz;
using synth::Tone;

Tone Note(float start, float freq, float amp, float decay, float length, float overtone = 0) {
  Tone t;
  t.start = start;
  t.duration = length;
  t.freq = freq;
  t.amp = amp;
  t.decay = decay;
  t.overtone = overtone;
  t.release = 0.02f;
  return t;
}

// A heavy thud with a crack on top: a wrong shape has reached the piece.
platform::AudioClip Hit() {
  Mix m(kEffectRate, 0.55f, false);
  Tone thud = Note(0, 180, 0.8f, 0.12f, 0.45f, 0.3f);
  thud.freqEnd = 45;
  thud.drive = 0.5f;
  m.Add(thud);
  m.AddNoise(0, 0.2f, 0.6f, 0.06f, 0.55f, 77);
  Tone crack = Note(0, 900, 0.3f, 0.03f, 0.08f);
  crack.freqEnd = 300;
  m.Add(crack);
  return m.Finish(clip::kHit, 0.8f);
}

// A pop and a bright chime: a shot has destroyed a shape and paid its coin.
platform::AudioClip Kill() {
  Mix m(kEffectRate, 0.4f, false);
  m.AddNoise(0, 0.07f, 0.55f, 0.025f, 0.8f, 91);
  Tone pop = Note(0, 700, 0.45f, 0.04f, 0.08f);
  pop.freqEnd = 1500;
  m.Add(pop);
  m.Add(Note(0.05f, NoteHz(91), 0.35f, 0.1f, 0.3f, 0.25f));
  return m.Finish(clip::kKill, 0.7f);
}

// A dry wooden tick, for each of the last ten seconds.
platform::AudioClip Tick() {
  Mix m(kEffectRate, 0.08f, false);
  m.Add(Note(0, 1250, 0.5f, 0.015f, 0.05f, 0.4f));
  m.AddNoise(0, 0.01f, 0.3f, 0.004f, 0.9f, 23);
  return m.Finish(clip::kTick, 0.55f);
}

// The levels' track: 120 beats a minute in D minor, a running bass in eighths, off-beat hats and
// a lead from the fifth bar on. Tails wrap into the start, so the loop has no seam.
platform::AudioClip PlayMusic() {
  constexpr float kBeat = 0.5f;
  constexpr float kBar = 4 * kBeat;
  constexpr int kBars = 16;
  Mix m(kMusicRate, kBar * kBars, true);
  // Chord roots (MIDI) per bar and whether the chord is minor.
  struct Chord {
    int root;
    bool minor;
  };
  const Chord bars[kBars] = {{50, true}, {46, false}, {48, false}, {45, true},
                             {50, true}, {46, false}, {41, false}, {45, false},
                             {50, true}, {46, false}, {48, false}, {45, true},
                             {43, true}, {46, false}, {45, false}, {45, false}};
  // One note per eighth over bars 5 to 16 (0: rest), D dorian.
  const int lead[8] = {74, 0, 72, 74, 77, 0, 76, 72};
  const int answer[8] = {69, 0, 72, 0, 74, 72, 69, 0};
  for (int b = 0; b < kBars; ++b) {
    const float t0 = kBar * static_cast<float>(b);
    const Chord c = bars[b];
    const int third = c.root + (c.minor ? 3 : 4);
    for (int n : {c.root + 12, third + 12, c.root + 19}) {
      Tone pad = Note(t0, NoteHz(n), 0.04f, 0, kBar, 0.2f);
      pad.attack = 0.25f;
      pad.release = 0.4f;
      m.Add(pad);
    }
    for (int e = 0; e < 8; ++e) {
      const float at = t0 + kBeat * 0.5f * static_cast<float>(e);
      const int bassNote = e % 4 == 3 ? c.root - 5 : (e % 2 == 0 ? c.root - 12 : c.root);
      Tone bass = Note(at, NoteHz(bassNote), 0.2f, 0.12f, kBeat * 0.42f, 0.45f);
      bass.drive = 0.25f;
      m.Add(bass);
      if (e % 2 == 1) {
        m.AddNoise(at, 0.04f, 0.03f, 0.012f, 1, static_cast<uint32_t>(b * 8 + e + 101));
      }
    }
    for (int beat : {0, 2}) {
      Tone kick = Note(t0 + kBeat * static_cast<float>(beat), 110, 0.32f, 0.05f, 0.14f);
      kick.freqEnd = 42;
      m.Add(kick);
    }
    m.AddNoise(t0 + kBeat * 1, 0.09f, 0.08f, 0.03f, 0.6f, static_cast<uint32_t>(b + 501));
    m.AddNoise(t0 + kBeat * 3, 0.09f, 0.08f, 0.03f, 0.6f, static_cast<uint32_t>(b + 601));
    if (b >= 4) {
      const int* line = (b / 2) % 2 == 0 ? lead : answer;
      for (int e = 0; e < 8; ++e) {
        if (line[e] == 0) continue;
        const int note = line[e] + (c.root < 45 ? -2 : 0);
        Tone t = Note(t0 + kBeat * 0.5f * static_cast<float>(e), NoteHz(note), 0.09f, 0.25f,
                      kBeat * 0.45f, 0.1f);
        t.third = 0.12f;
        t.vibrato = 0.004f;
        t.attack = 0.01f;
        m.Add(t);
      }
    }
  }
  return m.Finish(clip::kPlayMusic, 0.6f);
}

}  // namespace

void AddEventClips(platform::AudioLibrary& clips) {
  clips.Add(Hit());
  clips.Add(Kill());
  clips.Add(Tick());
  clips.Add(PlayMusic());
}

}  // namespace art
