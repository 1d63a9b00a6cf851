// Every sound of the game as a recipe for the synthesizer: short effects and a calm looping track.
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

// A bell-like ping: a pure tone with a faster-fading octave.
Tone Ping(float start, float freq, float amp, float decay, float length) {
  // Tone's other fields (freqEnd, attack, drive, vibrato, third) keep their own defaults here.
  // Callers set them on the returned copy, which must happen before the copy goes to Mix::Add.
  Tone t;
  t.start = start;
  t.duration = length;
  t.freq = freq;
  t.amp = amp;
  t.decay = decay;
  // Part of the default ping; recipes that want a plain tone, such as the thump, the shot and the
  // kick, set it back to 0.
  t.overtone = 0.25f;
  t.release = 0.02f;
  return t;
}

platform::AudioClip Click() {
  // The clip's length has to cover its last note: here the tone ends at 0.05 of 0.06 seconds. The
  // other effects keep a similar margin, so lengthening a note means checking this number too.
  Mix m(kEffectRate, 0.06f, false);
  Tone t = Ping(0, 1900, 0.5f, 0.012f, 0.05f);
  t.freqEnd = 1400;
  m.Add(t);
  m.AddNoise(0, 0.006f, 0.25f, 0.002f, 1, 11);
  return m.Finish(clip::kClick, 0.6f);
}

platform::AudioClip Countdown() {
  // 3, 2, 1 a second apart, then a brighter, longer "GO!".
  Mix m(kEffectRate, 3.6f, false);
  // The loop index is also the start time in seconds.
  for (int i = 0; i < 3; ++i) {
    Tone t = Ping(static_cast<float>(i), 660, 0.5f, 0.09f, 0.2f);
    t.third = 0.12f;
    m.Add(t);
  }
  // 1320 is twice 660, so "GO!" sounds one octave above the three counts; the quieter 660 below
  // ties it to them.
  Tone go = Ping(3, 1320, 0.5f, 0.2f, 0.5f);
  go.third = 0.1f;
  m.Add(go);
  m.Add(Ping(3, 660, 0.25f, 0.25f, 0.5f));
  return m.Finish(clip::kCountdown, 0.7f);
}

platform::AudioClip LevelCompleted() {
  Mix m(kEffectRate, 1.6f, false);
  // MIDI notes of a rising C major chord, starting at 0, 0.11, 0.22 and 0.33 seconds. The last one
  // is held far longer than the others.
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    m.Add(Ping(0.11f * static_cast<float>(i), NoteHz(notes[i]), 0.4f, i == 3 ? 0.45f : 0.18f,
               i == 3 ? 1.1f : 0.3f));
  }
  // The held chord enters at 0.33 seconds, together with the top note, and its slower attack keeps
  // it from masking that note.
  for (int n : {72, 76, 79}) {
    Tone pad = Ping(0.33f, NoteHz(n), 0.15f, 0.5f, 1.1f);
    pad.attack = 0.05f;
    m.Add(pad);
  }
  return m.Finish(clip::kLevelCompleted, 0.75f);
}

platform::AudioClip LevelFailed() {
  Mix m(kEffectRate, 1.4f, false);
  // A falling C minor chord. Notes last 0.3 seconds but start 0.16 apart, so each one runs into
  // the next.
  const int notes[] = {67, 63, 60};
  for (int i = 0; i < 3; ++i) {
    Tone t = Ping(0.16f * static_cast<float>(i), NoteHz(notes[i]), 0.4f, 0.2f, 0.3f);
    t.drive = 0.8f;
    m.Add(t);
  }
  // The slide starts at 3 * 0.16 = 0.48 seconds, where a fourth note would fall, and sinks seven
  // semitones from 59 to 52.
  Tone slide = Ping(0.48f, NoteHz(59), 0.4f, 0.4f, 0.8f);
  slide.freqEnd = NoteHz(52);
  slide.vibrato = 0.012f;
  slide.drive = 0.8f;
  m.Add(slide);
  return m.Finish(clip::kLevelFailed, 0.7f);
}

platform::AudioClip CountCoins() {
  // A quick patter of small coins for the tally's count, about a second.
  Mix m(kEffectRate, 1.1f, false);
  for (int i = 0; i < 22; ++i) {
    const float at = 0.045f * static_cast<float>(i);
    // Each coin lasts 0.04 seconds of its 0.045 slot, so they stay separate. The level falls with
    // i, from 0.3 for the first to 0.3 * 0.58 = 0.174 for the last.
    m.Add(Ping(at, i % 2 == 0 ? 1760 : 2093, 0.3f * (1 - 0.02f * i), 0.02f, 0.04f));
  }
  return m.Finish(clip::kCountCoins, 0.5f);
}

platform::AudioClip Coin() {
  Mix m(kEffectRate, 0.36f, false);
  m.Add(Ping(0, NoteHz(83), 0.4f, 0.05f, 0.07f));
  // Five semitones up, entering 0.01 seconds before the first note ends so that the two join.
  m.Add(Ping(0.06f, NoteHz(88), 0.45f, 0.12f, 0.28f));
  return m.Finish(clip::kCoin, 0.6f);
}

platform::AudioClip ShieldHit() {
  Mix m(kEffectRate, 0.5f, false);
  Tone thump = Ping(0, 150, 0.7f, 0.09f, 0.3f);
  thump.freqEnd = 60;
  thump.overtone = 0;
  m.Add(thump);
  m.AddNoise(0, 0.18f, 0.35f, 0.04f, 0.25f, 29);
  // These frequencies are not whole multiples of one another (about 1 : 1.82 : 2.76), which makes
  // the ring sound like struck metal rather than a chord.
  for (float f : {620.0f, 1131.0f, 1713.0f}) {
    Tone ring = Ping(0.005f, f, 0.12f, 0.16f, 0.45f);
    ring.overtone = 0;
    m.Add(ring);
  }
  return m.Finish(clip::kShieldHit, 0.75f);
}

platform::AudioClip Switch() {
  Mix m(kEffectRate, 0.15f, false);
  Tone t = Ping(0, 520, 0.4f, 0.06f, 0.12f);
  t.freqEnd = 1150;
  m.Add(t);
  // Twice the first tone's frequency at both ends (1040 to 2300 against 520 to 1150), so the two
  // glide in parallel an octave apart.
  Tone hi = Ping(0.02f, 1040, 0.12f, 0.04f, 0.1f);
  hi.freqEnd = 2300;
  m.Add(hi);
  return m.Finish(clip::kSwitch, 0.5f);
}

platform::AudioClip Move() {
  Mix m(kEffectRate, 0.1f, false);
  m.AddNoise(0, 0.09f, 0.5f, 0.03f, 0.35f, 41);
  Tone t = Ping(0, 320, 0.25f, 0.03f, 0.07f);
  t.freqEnd = 220;
  m.Add(t);
  return m.Finish(clip::kMove, 0.4f);
}

platform::AudioClip Shot() {
  Mix m(kEffectRate, 0.2f, false);
  Tone t = Ping(0, 1500, 0.4f, 0.06f, 0.17f);
  t.freqEnd = 260;
  t.overtone = 0;
  t.drive = 1.5f;
  m.Add(t);
  m.AddNoise(0, 0.03f, 0.15f, 0.01f, 0.9f, 53);
  return m.Finish(clip::kShot, 0.5f);
}

platform::AudioClip Imitation() {
  Mix m(kEffectRate, 0.9f, false);
  // A C major chord climbing over more than an octave; the notes overlap into a shimmer, over a
  // sweep that rises two octaves from 400 to 1600.
  const int notes[] = {84, 88, 91, 96, 100};
  for (int i = 0; i < 5; ++i) {
    Tone t = Ping(0.06f * static_cast<float>(i), NoteHz(notes[i]), 0.25f, 0.2f, 0.45f);
    t.vibrato = 0.008f;
    m.Add(t);
  }
  Tone sweep = Ping(0, 400, 0.15f, 0.3f, 0.6f);
  sweep.freqEnd = 1600;
  sweep.attack = 0.1f;
  m.Add(sweep);
  return m.Finish(clip::kImitation, 0.6f);
}

platform::AudioClip Purchase() {
  Mix m(kEffectRate, 0.75f, false);
  m.Add(Ping(0, NoteHz(88), 0.4f, 0.08f, 0.12f));
  m.Add(Ping(0.09f, NoteHz(95), 0.45f, 0.2f, 0.5f));
  for (int i = 0; i < 4; ++i) {
    // The sparkle alternates between notes 100 and 102 while the main note still rings.
    m.Add(
        Ping(0.18f + 0.05f * static_cast<float>(i), NoteHz(100 + 2 * (i % 2)), 0.12f, 0.05f, 0.1f));
  }
  m.Add(Ping(0.09f, NoteHz(76), 0.2f, 0.25f, 0.5f));
  return m.Finish(clip::kPurchase, 0.65f);
}

// The music: 16 bars at 96 beats a minute in A minor, pads, a plucked bass, an arpeggio, a
// pentatonic tune in the second half and a soft beat. Tails wrap into the start, so the loop
// has no seam.
platform::AudioClip Music() {
  // 0.625 seconds a beat makes a bar 2.5 seconds and the whole loop 40.
  constexpr float kBeat = 60.0f / 96.0f;
  constexpr float kBar = 4 * kBeat;
  constexpr int kBars = 16;
  // The effects pass false here; true is what makes this mix wrap its tails.
  Mix m(kMusicRate, kBar * kBars, true);
  // Chord roots (MIDI) and minor/major per bar.
  struct Chord {
    int root;
    bool minor;
  };
  const Chord bars[kBars] = {{57, true},  {53, false}, {48, false}, {55, false},
                             {57, true},  {53, false}, {48, false}, {55, false},
                             {53, false}, {55, false}, {52, true},  {57, true},
                             {50, true},  {53, false}, {55, false}, {55, false}};
  // The tune of the second half, one note per beat (0: rest), A minor pentatonic.
  const int tune[32] = {76, 0, 74, 72, 74, 0, 79, 76, 72, 0, 71, 72, 76, 0, 0, 0,
                        74, 0, 72, 69, 72, 0, 74, 76, 79, 0, 76, 74, 76, 0, 0, 0};
  for (int b = 0; b < kBars; ++b) {
    const float t0 = kBar * static_cast<float>(b);
    const Chord c = bars[b];
    // Root, third and fifth: bar 0 has root 57 and is minor, so its tones are 57, 60 and 64.
    const int tones[3] = {c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
    for (int n : tones) {
      // Built without Ping because a pad is held through the bar: decay stays at Tone's default,
      // and the slow attack and release blend neighbouring chords.
      Tone pad;
      pad.start = t0;
      pad.duration = kBar;
      pad.release = 0.6f;
      pad.freq = NoteHz(n + 12);
      pad.amp = 0.055f;
      pad.attack = 0.45f;
      pad.overtone = 0.15f;
      m.Add(pad);
    }
    for (int beat : {0, 2}) {
      Tone bass = Ping(t0 + kBeat * static_cast<float>(beat), NoteHz(c.root - 12), 0.28f, 0.35f,
                       kBeat * 1.6f);
      bass.overtone = 0.4f;
      bass.attack = 0.01f;
      m.Add(bass);
      Tone kick = Ping(t0 + kBeat * static_cast<float>(beat), 95, 0.3f, 0.06f, 0.16f);
      kick.freqEnd = 45;
      kick.overtone = 0;
      m.Add(kick);
    }
    for (int beat = 0; beat < 4; ++beat) {
      // Noise on the off-beats. The last argument runs from 1 to 64 over the loop, so no two hits
      // share a value.
      m.AddNoise(t0 + kBeat * (static_cast<float>(beat) + 0.5f), 0.05f, 0.035f, 0.015f, 1,
                 static_cast<uint32_t>(b * 4 + beat + 1));
    }
    // Eighth-note arpeggio up and down the chord, quieter under the tune.
    const int arp[8] = {tones[0],      tones[1],      tones[2], tones[0] + 12,
                        tones[2] + 12, tones[0] + 12, tones[2], tones[1]};
    const float arpAmp = b < 8 ? 0.075f : 0.05f;
    for (int i = 0; i < 8; ++i) {
      m.Add(Ping(t0 + kBeat * 0.5f * static_cast<float>(i), NoteHz(arp[i] + 12), arpAmp, 0.16f,
                 kBeat * 0.5f));
    }
    if (b >= 8) {
      for (int beat = 0; beat < 4; ++beat) {
        // The tune starts at bar 8, so the index runs from 0 to 31 and fits the table exactly;
        // changing kBars means changing the table's length as well.
        const int note = tune[(b - 8) * 4 + beat];
        // A rest has to be skipped, since 0 is also a valid MIDI note number.
        if (note == 0) continue;
        Tone lead =
            Ping(t0 + kBeat * static_cast<float>(beat), NoteHz(note), 0.12f, 0.5f, kBeat * 0.9f);
        lead.attack = 0.02f;
        lead.vibrato = 0.005f;
        lead.third = 0.08f;
        m.Add(lead);
      }
    }
  }
  return m.Finish(clip::kMusic, 0.6f);
}

}  // namespace

// Each recipe runs here, at registration, not when its sound is played. The call at the end brings
// in the event sounds and the levels' track, so callers need just this one.
void AddClips(platform::AudioLibrary& clips) {
  clips.Add(Click());
  clips.Add(Countdown());
  clips.Add(LevelCompleted());
  clips.Add(LevelFailed());
  clips.Add(CountCoins());
  clips.Add(Coin());
  clips.Add(ShieldHit());
  clips.Add(Switch());
  clips.Add(Move());
  clips.Add(Shot());
  clips.Add(Imitation());
  clips.Add(Purchase());
  clips.Add(Music());
  AddEventClips(clips);
}

}  // namespace art
