// The synthesizer: partials as turning pointers, noise in four lanes, mixed into one buffer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "art/synth.h"

namespace art::synth {

namespace {

// Phases are 32-bit fixed point: a full turn is 2^32.
constexpr double kRadiansPerStep = 6.283185307179586 / 4294967296.0;

// Four samples at a time in GCC's and Clang's vector types, with no per-target intrinsics: SSE2 on
// the desktop, WebAssembly SIMD or plain scalar code on the web, the same samples on each.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));
using S8 = int16_t __attribute__((vector_size(16)));
using D2 = double __attribute__((vector_size(16)));
using F2 = float __attribute__((vector_size(8)));

template <class To, class From>
inline To Bits(From v) {
  To to;
  std::memcpy(&to, &v, sizeof to);
  return to;
}
template <class V, class T>
inline V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// From a 16-byte aligned address: SSE arithmetic can then take it straight from memory.
template <class V, class T>
inline V LoadAligned(const T* p) {
  return Load<V>(static_cast<const T*>(__builtin_assume_aligned(p, 16)));
}
template <class T, class V>
inline void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}
inline F4 Splat(float x) {
  return F4{x, x, x, x};
}
inline F4 Min(F4 a, F4 b) {
  return a < b ? a : b;
}
inline F4 Max(F4 a, F4 b) {
  return a > b ? a : b;
}
inline F4 Abs(F4 a) {
  return Bits<F4>(Bits<I4>(a) & 0x7fffffff);
}

// Sine and cosine of four phases. The half turn around 180 degrees is folded back onto the one
// around zero (sin x = sin(180 - x), cos x = -cos(180 - x)), where short minimax polynomials are
// within 6e-7 of the sine and 5e-8 of the cosine.
inline void SinCos(U4 phase, F4& sin, F4& cos) {
  const U4 quarterOn = phase + 0x40000000u;
  const I4 back = Bits<I4>(quarterOn) >> 31;
  const U4 folded = quarterOn ^ Bits<U4>(back);
  const F4 x = __builtin_convertvector(Bits<I4>(folded - 0x40000000u), F4) *
               static_cast<float>(kRadiansPerStep);
  const F4 x2 = x * x;
  sin = x * (0.99999661591f +
             x2 * (-0.16664828382f + x2 * (0.0083063252273f + x2 * -0.00018363653980f)));
  const F4 c = 0.99999995347f +
               x2 * (-0.49999905347f +
                     x2 * (0.041663584693f + x2 * (-0.0013853704309f + x2 * 2.3153931665e-05f)));
  cos = Bits<F4>(Bits<I4>(c) ^ (back & INT32_MIN));
}

inline uint32_t PhaseStep(float freq, int rate) {
  return static_cast<uint32_t>(static_cast<double>(freq) / rate * 4294967296.0);
}

// A cheap tanh (Pade), for a brassy, clipped tone.
inline F4 SoftClip(F4 x) {
  x = Min(Max(x, Splat(-3)), Splat(3));
  return x * (27 + x * x) / (27 + 9 * x * x);
}

// Tones are rendered in blocks of this many samples.
constexpr int kBlock = 128;

// Steady partials as turning, shrinking pointers: a table holds each one's first kBlock samples,
// fade included, and every block turns and scales the tables by where the block starts. That
// start is carried on in double precision, so a long pad keeps its pitch and level, and a sample
// costs two multiplications a partial.
class Partials {
 public:
  // fade: the level's factor from one sample to the next.
  explicit Partials(float fade) : fade_(fade) {}

  // A partial of `step` a sample (a full turn is 2^32) at `level`.
  void Add(uint32_t step, float level) {
    if (level == 0) return;
    Partial& p = partials_.emplace_back();
    // The first eight samples one after another, then each from the one eight before it (eight
    // short chains rather than one long one).
    const double turn = static_cast<double>(step) * kRadiansPerStep;
    const double tc = fade_ * std::cos(turn), ts = fade_ * std::sin(turn);
    std::array<double, kBlock> c, s;
    c[0] = level;
    s[0] = 0;
    for (size_t k = 1; k < 8; ++k) {
      c[k] = c[k - 1] * tc - s[k - 1] * ts;
      s[k] = c[k - 1] * ts + s[k - 1] * tc;
    }
    const double eighth = static_cast<double>(static_cast<uint32_t>(step * 8)) * kRadiansPerStep;
    const double fade8 = std::pow(fade_, 8);
    const double ec = fade8 * std::cos(eighth), es = fade8 * std::sin(eighth);
    for (size_t k = 8; k < kBlock; ++k) {
      c[k] = c[k - 8] * ec - s[k - 8] * es;
      s[k] = c[k - 8] * es + s[k - 8] * ec;
    }
    for (size_t k = 0; k < kBlock; ++k) {
      p.cos[k] = static_cast<float>(c[k]);
      p.sin[k] = static_cast<float>(s[k]);
    }
    const double block =
        static_cast<double>(static_cast<uint32_t>(step * kBlock)) * kRadiansPerStep;
    const double scale = std::pow(fade_, kBlock);
    p.blockCos = scale * std::cos(block);
    p.blockSin = scale * std::sin(block);
  }

  // The next block's samples, times `shape` unless that is null; three partials a pass.
  void Next(float* out, const float* shape = nullptr) {
    const size_t count = partials_.size();
    if (count == 0) std::fill(out, out + kBlock, 0.0f);
    for (size_t h = 0; h < count; h += 3) {
      Partial* p = partials_.data() + h;
      const float* last = h + 3 >= count ? shape : nullptr;
      if (count - h == 1) {
        Sum<1>(p, out, h > 0, last);
      } else if (count - h == 2) {
        Sum<2>(p, out, h > 0, last);
      } else {
        Sum<3>(p, out, h > 0, last);
      }
    }
  }

 private:
  struct Partial {
    alignas(16) std::array<float, kBlock> cos, sin;
    double blockCos = 1, blockSin = 0;
    double c = 1, s = 0;
  };

  template <int N>
  static void Sum(Partial* p, float* out, bool add, const float* shape) {
    F4 c[N], s[N];
    for (int h = 0; h < N; ++h) {
      c[h] = Splat(static_cast<float>(p[h].c));
      s[h] = Splat(static_cast<float>(p[h].s));
    }
    for (size_t k = 0; k < kBlock; k += 4) {
      F4 v = s[0] * LoadAligned<F4>(&p[0].cos[k]) + c[0] * LoadAligned<F4>(&p[0].sin[k]);
      for (int h = 1; h < N; ++h)
        v += s[h] * LoadAligned<F4>(&p[h].cos[k]) + c[h] * LoadAligned<F4>(&p[h].sin[k]);
      if (add) v += LoadAligned<F4>(out + k);
      if (shape) v *= LoadAligned<F4>(shape + k);
      Store(out + k, v);
    }
    for (int h = 0; h < N; ++h) {
      const double next = p[h].c * p[h].blockCos - p[h].s * p[h].blockSin;
      p[h].s = p[h].c * p[h].blockSin + p[h].s * p[h].blockCos;
      p[h].c = next;
    }
  }

  double fade_;
  std::vector<Partial> partials_;
};

// out += in, n samples. The stores go to aligned addresses: one split across two cache lines
// costs more than a split load.
inline void Accumulate(float* __restrict out, const float* __restrict in, size_t n) {
  size_t k = 0;
  for (; k < n && reinterpret_cast<uintptr_t>(out + k) % sizeof(F4) != 0; ++k) out[k] += in[k];
  for (; k + 8 <= n; k += 8) {
    const F4 a = Load<F4>(out + k) + Load<F4>(in + k);
    const F4 b = Load<F4>(out + k + 4) + Load<F4>(in + k + 4);
    Store(out + k, a);
    Store(out + k + 4, b);
  }
  for (; k < n; ++k) out[k] += in[k];
}

}  // namespace

// A buffer that sounds are mixed into; `wrap` makes tails run over into the start (loops).
class Mix::Impl {
 public:
  Impl(int rate, float seconds, bool wrap)
      : rate_(rate),
        wrap_(wrap),
        buf_(static_cast<size_t>(seconds * static_cast<float>(rate)), 0) {}

  // Tones are made at the end (see MixTones).
  void Add(const Tone& t) {
    const size_t size = buf_.size();
    if (size == 0) return;
    size_t at = static_cast<size_t>(std::max(0.0f, t.start * static_cast<float>(rate_)));
    if (wrap_) at %= size;
    voices_.push_back({t, at});
  }

  // Filtered noise: `tone` 0 is a dull rumble, 1 a hiss. Made at the end (see MixNoise).
  void AddNoise(float start, float duration, float amp, float decay, float tone, uint32_t seed) {
    const int size = static_cast<int>(buf_.size());
    if (size == 0) return;
    const float rate = static_cast<float>(rate_);
    int at = static_cast<int>(start * rate);
    const int n = static_cast<int>(duration * rate);
    int count = n;
    if (wrap_) {
      at %= size;
    } else {
      count = std::min(n, size - at);
    }
    if (count <= 0) return;
    const float k = decay > 0 ? std::exp(-1.0f / (decay * rate)) : 1;
    bursts_.push_back({at, n, count, amp, k, 0.05f + 0.9f * tone, seed | 1u});
  }

  platform::AudioClip Finish(const char* name, float peak) {
    MixNoise();
    MixTones();
    const size_t size = buf_.size();
    const float* buf = buf_.data();
    // Four running maxima, so that the loop is not one long chain.
    F4 top0 = Splat(1e-6f), top1 = top0, top2 = top0, top3 = top0;
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
      top0 = Max(top0, Abs(Load<F4>(buf + i)));
      top1 = Max(top1, Abs(Load<F4>(buf + i + 4)));
      top2 = Max(top2, Abs(Load<F4>(buf + i + 8)));
      top3 = Max(top3, Abs(Load<F4>(buf + i + 12)));
    }
    const F4 tops = Max(Max(top0, top1), Max(top2, top3));
    float top = std::max(std::max(tops[0], tops[1]), std::max(tops[2], tops[3]));
    for (; i < size; ++i) top = std::max(top, std::fabs(buf[i]));
    platform::AudioClip clip;
    clip.name = name;
    clip.sampleRate = rate_;
    clip.channels = 1;
    // Scaled and rounded, eight at a time: adding 1.5 * 2^23 leaves the nearest whole number in
    // the low bits of the float. The peak is below full scale, so nothing clips. In chunks that
    // stay in the cache, appended as they are done, so that the clip is written only once.
    const float scale = std::min(peak, 1.0f) / top * 32767;
    constexpr float kRound = 12582912.0f;
    clip.samples.reserve(size);
    std::array<int16_t, 4096> chunk;
    for (size_t first = 0; first < size; first += chunk.size()) {
      const float* in = buf + first;
      const size_t n = std::min(chunk.size(), size - first);
      size_t k = 0;
      for (; k + 8 <= n; k += 8) {
        const S8 low = Bits<S8>(Load<F4>(in + k) * scale + kRound);
        const S8 high = Bits<S8>(Load<F4>(in + k + 4) * scale + kRound);
        Store(&chunk[k], __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14));
      }
      for (; k < n; ++k) chunk[k] = static_cast<int16_t>(Bits<int32_t>(in[k] * scale + kRound));
      clip.samples.insert(clip.samples.end(), chunk.begin(),
                          chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return clip;
  }

 private:
  struct Voice {
    Tone tone;
    size_t at;
  };
  struct Sound {
    std::vector<Tone> tones;
    std::vector<size_t> starts;
  };

  struct Burst {
    int at, n, count;
    float amp, k, follow;
    uint32_t seed;
  };

  // Repeatable noise (a xorshift generator per burst, no global one: the clips are the same every
  // run). Each burst is a chain of noise and filter, one sample after another, so bursts of one
  // length are made four at a time, one in each lane.
  void MixNoise() {
    for (size_t b = 0; b < bursts_.size();) {
      const Burst* burst = &bursts_[b];
      size_t lanes = 1;
      while (lanes < 4 && b + lanes < bursts_.size() && burst[lanes].n == burst[0].n) ++lanes;
      // The fade in and out, as one table for every burst of this length.
      const int n = burst[0].n;
      if (edges_.size() != static_cast<size_t>(n)) {
        const float fadeIn = 1 / (0.002f * static_cast<float>(rate_));
        const float fadeOut = 1 / (0.004f * static_cast<float>(rate_));
        edges_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
          edges_[static_cast<size_t>(i)] = std::min(1.0f, static_cast<float>(i) * fadeIn) *
                                           std::min(1.0f, static_cast<float>(n - i) * fadeOut);
        }
      }
      U4 state = {1, 1, 1, 1};
      F4 env = {}, k = {}, follow = {};
      size_t count = 0;
      for (size_t j = 0; j < lanes; ++j) {
        state[j] = burst[j].seed;
        env[j] = burst[j].amp;
        k[j] = burst[j].k;
        follow[j] = burst[j].follow;
        count = std::max(count, static_cast<size_t>(burst[j].count));
      }
      const F4 keep = 1 - follow;
      // Each lane's samples in a row of its own, to be mixed in like a tone.
      noise_.resize(4 * count);
      float* rows[4] = {&noise_[0], &noise_[count], &noise_[2 * count], &noise_[3 * count]};
      F4 low = {};
      for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // state / 2^31 - 1, with a signed conversion (there is no unsigned one in SSE2).
        const F4 white =
            __builtin_convertvector(Bits<I4>(state ^ 0x80000000u), F4) * (1.0f / 2147483648.0f);
        // A one-pole low-pass, with one multiplication and one addition in its chain.
        low = low * keep + white * follow;
        const F4 v = low * env * edges_[i];
        env *= k;
        rows[0][i] = v[0];
        rows[1][i] = v[1];
        rows[2][i] = v[2];
        rows[3][i] = v[3];
      }
      for (size_t j = 0; j < lanes; ++j) {
        MixIn(rows[j], static_cast<size_t>(burst[j].at), static_cast<size_t>(burst[j].count));
      }
      b += lanes;
    }
  }

  static bool Steady(const Tone& t) {
    return (t.freqEnd <= 0 || t.freqEnd == t.freq) && t.vibrato <= 0;
  }

  // A tune repeats its notes, and chords sound their notes together. Steady, undriven tones that
  // start together with one envelope are one chord, their partials summed in one pass; each
  // distinct chord or other tone is made once and mixed in wherever it sounds.
  void MixTones() {
    std::map<std::tuple<size_t, float, float, float, float>, std::vector<Tone>> chords;
    std::map<std::array<float, 11>, Sound> tones;
    std::map<std::vector<float>, Sound> chordSounds;
    const auto add = [](Sound& s, std::vector<Tone>&& members, size_t at) {
      if (s.starts.empty()) s.tones = std::move(members);
      s.starts.push_back(at);
    };
    const auto alone = [&](const Tone& t, size_t at) {
      const std::array<float, 11> key = {t.duration, t.freq,    t.freqEnd, t.amp,
                                         t.attack,   t.decay,   t.release, t.overtone,
                                         t.third,    t.vibrato, t.drive};
      add(tones[key], {t}, at);
    };
    for (const auto& [t, at] : voices_) {
      if (Steady(t) && t.drive <= 0) {
        chords[{at, t.duration, t.attack, t.decay, t.release}].push_back(t);
      } else {
        alone(t, at);
      }
    }
    for (auto& [start, members] : chords) {
      const size_t at = std::get<0>(start);
      if (members.size() == 1) {
        alone(members[0], at);
        continue;
      }
      std::sort(members.begin(), members.end(), [](const Tone& a, const Tone& b) {
        return std::tie(a.freq, a.amp, a.overtone, a.third) <
               std::tie(b.freq, b.amp, b.overtone, b.third);
      });
      const Tone& t = members[0];
      std::vector<float> key = {t.duration, t.attack, t.decay, t.release};
      for (const Tone& m : members) key.insert(key.end(), {m.freq, m.amp, m.overtone, m.third});
      add(chordSounds[key], std::move(members), at);
    }
    for (const auto& [key, s] : tones) Play(s);
    for (const auto& [key, s] : chordSounds) Play(s);
  }

  // A sound made once and mixed in wherever it sounds.
  void Play(const Sound& s) {
    const size_t n = Render(s.tones);
    for (size_t at : s.starts) MixIn(tone_, at, n);
  }

  // The exponential fade: within a block from a table, from block to block in double precision.
  class Fade {
   public:
    Fade(float level, float k) : level_(level) {
      double f = 1;
      for (float& v : table_) {
        v = static_cast<float>(f);
        f *= k;
      }
      block_ = f;
    }
    // The next block's level; then At(k) is the fade at its sample k.
    void Next() {
      now_ = Splat(static_cast<float>(level_));
      level_ *= block_;
    }
    F4 At(size_t k) const { return now_ * LoadAligned<F4>(&table_[k]); }

   private:
    alignas(16) std::array<float, kBlock> table_;
    double level_, block_;
    F4 now_ = {};
  };

  // The attack ramp and the release fade.
  struct Shape {
    int attack, sustain;
    float invAttack, invRelease;
    bool Flat(int first) const { return first >= attack && first + kBlock <= sustain; }
    // A block's factors, or null where they are all 1.
    const float* At(int first, std::array<float, kBlock>& out) const {
      if (Flat(first)) return nullptr;
      F4 x = Splat(static_cast<float>(first)) + F4{0, 1, 2, 3};
      for (size_t k = 0; k < kBlock; k += 4, x += 4) {
        Store(&out[k], Min(x * invAttack, Splat(1)) *
                           Min(1 - (x - static_cast<float>(sustain)) * invRelease, Splat(1)));
      }
      return out.data();
    }
  };

  // A chord or a tone from its own start into tone_; returns its length. A chord's tones share
  // their envelope.
  size_t Render(const std::vector<Tone>& tones) {
    const Tone& t = tones.front();
    const float rate = static_cast<float>(rate_);
    const int n = std::max(0, static_cast<int>((t.duration + t.release) * rate));
    const int sustain = static_cast<int>(t.duration * rate);
    const int attack = std::max(1, static_cast<int>(t.attack * rate));
    const int release = std::max(1, n - sustain);
    const Shape shape{attack, sustain, 1.0f / static_cast<float>(attack),
                      1.0f / static_cast<float>(release)};
    const float decayK = t.decay > 0 ? std::exp(-1.0f / (t.decay * rate)) : 1;
    const int blocks = (n + kBlock - 1) / kBlock;
    // On a 16-byte boundary, for the aligned loads of the render.
    store_.resize(static_cast<size_t>(blocks * kBlock) + 3);
    tone_ =
        store_.data() + (4 - reinterpret_cast<uintptr_t>(store_.data()) / sizeof(float) % 4) % 4;
    if (Steady(t)) {
      RenderSteady(tones, shape, decayK, blocks);
    } else {
      const float glide = t.freqEnd > 0 ? std::pow(t.freqEnd / t.freq,
                                                   1.0f / static_cast<float>(std::max(1, sustain)))
                                        : 1;
      RenderMoving(t, shape, decayK, glide, blocks);
    }
    return static_cast<size_t>(n);
  }

  // A steady pitch is a sum of harmonics, each its own turning pointer. A driven tone is clipped
  // before it fades, so its harmonics turn at full level and the fade comes after.
  void RenderSteady(const std::vector<Tone>& tones, const Shape& shape, float decayK, int blocks) {
    const float drive = tones.front().drive;
    Partials partials(drive > 0 ? 1 : decayK);
    for (const Tone& t : tones) {
      const uint32_t step = PhaseStep(t.freq, rate_);
      const float level = drive > 0 ? 1 : t.amp;
      partials.Add(step, level);
      partials.Add(2 * step, level * std::max(0.0f, t.overtone));
      partials.Add(3 * step, level * std::max(0.0f, t.third));
    }
    Fade fade(tones.front().amp, decayK);
    alignas(16) std::array<float, kBlock> edge;
    for (int b = 0; b < blocks; ++b) {
      const int first = b * kBlock;
      float* out = tone_ + first;
      const float* edges = shape.At(first, edge);
      if (drive <= 0) {
        partials.Next(out, edges);
        continue;
      }
      partials.Next(out);
      fade.Next();
      for (size_t k = 0; k < kBlock; k += 4) {
        F4 gain = fade.At(k);
        if (edges) gain *= LoadAligned<F4>(edges + k);
        Store(out + k, SoftClip(LoadAligned<F4>(out + k) * (1 + drive)) * gain);
      }
    }
  }

  // A gliding or wavering tone: every sample has its own phase step, summed in whole phase units,
  // and its own sine and cosine.
  void RenderMoving(const Tone& t, const Shape& shape, float decayK, float glide, int blocks) {
    // Copies, as the samples written below might otherwise alias the tone.
    const float vibrato = t.vibrato, drive = t.drive;
    // sin x + a sin 2x + b sin 3x = sin x (1 + 3b + 2a cos x - 4b sin^2 x)
    const float overtone = std::max(0.0f, t.overtone), third = std::max(0.0f, t.third);
    const std::array<float, 3> harmonics = {1 + 3 * third, 2 * overtone, -4 * third};
    const int sustain = shape.sustain;
    const float toStep = 4294967296.0f / static_cast<float>(rate_);
    Partials wobble(1);
    wobble.Add(PhaseStep(6.0f, rate_), vibrato);
    Fade fade(t.amp, decayK);
    U4 next = {};  // the next sample's phase, in every lane
    // A glide's pitch in double precision, each lane four samples on from the last; the pitch holds
    // from the end of the sustain.
    const double glide4 = std::pow(static_cast<double>(glide), 4);
    D2 freqLow = D2{1, glide} * static_cast<double>(t.freq);
    D2 freqHigh = freqLow * (static_cast<double>(glide) * glide);
    const float held = static_cast<float>(t.freq * std::pow(static_cast<double>(glide), sustain));
    for (int b = 0; b < blocks; ++b) {
      const int first = b * kBlock;
      alignas(16) std::array<float, kBlock> wavering;
      if (vibrato > 0) wobble.Next(wavering.data());
      // In passes over the block, so that the long chains of the sine overlap.
      alignas(16) std::array<uint32_t, kBlock> phase;
      for (int k = 0; k < kBlock; k += 4) {
        const int i = first + k;
        F4 pitch = Splat(t.freq);
        if (glide != 1) {
          if (i + 4 <= sustain) {
            pitch = __builtin_shufflevector(__builtin_convertvector(freqLow, F2),
                                            __builtin_convertvector(freqHigh, F2), 0, 1, 2, 3);
            freqLow *= glide4;
            freqHigh *= glide4;
          } else if (i < sustain) {
            for (int j = 0; j < 4; ++j) {
              pitch[j] = static_cast<float>(
                  t.freq * std::pow(static_cast<double>(glide), std::min(i + j, sustain)));
            }
          } else {
            pitch = Splat(held);
          }
        }
        if (vibrato > 0) pitch *= 1 + LoadAligned<F4>(&wavering[static_cast<size_t>(k)]);
        const U4 p = Phases(Bits<U4>(__builtin_convertvector(pitch * toStep, I4)), next);
        Store(&phase[static_cast<size_t>(k)], p);
      }
      alignas(16) std::array<float, kBlock> sin, cos;
      for (size_t k = 0; k < kBlock; k += 4) {
        F4 s, c;
        SinCos(LoadAligned<U4>(&phase[k]), s, c);
        Store(&sin[k], s);
        Store(&cos[k], c);
      }
      alignas(16) std::array<float, kBlock> edge;
      const float* edges = shape.At(first, edge);
      fade.Next();
      float* out = tone_ + first;
      for (int k = 0; k < kBlock; k += 4) {
        const size_t at = static_cast<size_t>(k);
        const F4 s = LoadAligned<F4>(&sin[at]);
        F4 wave =
            s * (harmonics[0] + harmonics[1] * LoadAligned<F4>(&cos[at]) + harmonics[2] * s * s);
        if (drive > 0) wave = SoftClip(wave * (1 + drive));
        F4 gain = fade.At(at);
        if (edges) gain *= LoadAligned<F4>(edges + at);
        Store(out + k, wave * gain);
      }
    }
  }

  // Four samples' phases from their steps: the phase before them plus the steps before each.
  static U4 Phases(U4 steps, U4& carry) {
    const U4 zero = {};
    U4 sum = steps + __builtin_shufflevector(zero, steps, 0, 4, 5, 6);
    sum += __builtin_shufflevector(zero, sum, 0, 1, 4, 5);
    const U4 phases = carry + sum - steps;
    carry += __builtin_shufflevector(sum, sum, 3, 3, 3, 3);
    return phases;
  }

  // n samples from `in` mixed in at `at`, in straight runs up to the end of the buffer (and on
  // from its start when it loops).
  void MixIn(const float* in, size_t at, size_t n) {
    const size_t size = buf_.size();
    size_t done = 0;
    while (done < n && at < size) {
      const size_t run = std::min(n - done, size - at);
      Accumulate(buf_.data() + at, in + done, run);
      done += run;
      at += run;
      if (!wrap_) break;
      if (at == size) at = 0;
    }
  }

  int rate_;
  bool wrap_;
  std::vector<float> buf_;
  std::vector<Voice> voices_;
  std::vector<Burst> bursts_;
  std::vector<float> noise_, edges_;
  std::vector<float> store_;
  float* tone_ = nullptr;  // the rendered sound, within store_
};

Mix::Mix(int rate, float seconds, bool wrap) : impl_(std::make_unique<Impl>(rate, seconds, wrap)) {}
Mix::~Mix() = default;

void Mix::Add(const Tone& t) {
  impl_->Add(t);
}

void Mix::AddNoise(float start, float duration, float amp, float decay, float tone, uint32_t seed) {
  impl_->AddNoise(start, duration, amp, decay, tone, seed);
}

platform::AudioClip Mix::Finish(const char* name, float peak) {
  return impl_->Finish(name, peak);
}

}  // namespace art::synth
