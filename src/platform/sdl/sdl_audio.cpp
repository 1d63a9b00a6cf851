/*
 * Turns batches of audio commands into SDL2_mixer calls, with the device opened first, possibly on
 * another thread. Settle drives the opening: it joins a finished Attempt, then AttemptFinished
 * either makes the device ready, retries with the dummy driver or gives up. Until that ends
 * Process queues commands, and afterwards Run executes them in order. The opener thread writes
 * only the attempt results and converted_, which the other methods read after the join; channels_,
 * chunks_ and volumes_ stay with the calling thread. The clip's address is the key of both caches,
 * so clips must stay in place while the device exists.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::sdl {

namespace {

// Opens the mixer on the audio subsystem; on failure leaves both closed. SDL's error says why.
bool TryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

bool ConvertClip(const AudioClip& clip, SDL_AudioFormat format, int channels, int rate,
                 std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  const int inChannels = clip.channels;
  // Rejecting zero here also protects the divisions by the clip's channels and rate further down.
  if (inChannels <= 0 || clip.sampleRate <= 0 || channels <= 0 || rate <= 0) {
    error = "no sound format";
    return false;
  }
  const auto* in = reinterpret_cast<const uint8_t*>(clip.samples.data());
  const size_t inBytes = clip.samples.size() * sizeof(int16_t);
  if (format == AUDIO_S16SYS && clip.sampleRate == rate) {
    if (inChannels == channels) {
      out.assign(in, in + inBytes);
      return true;
    }
    if (inChannels == 1 && channels == 2) {
      // The usual case (mono clips, a stereo device at their rate): each sample twice.
      out.resize(inBytes * 2);
      auto* stereo = reinterpret_cast<int16_t*>(out.data());
      for (size_t i = 0; i < clip.samples.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = clip.samples[i];
      return true;
    }
  }
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(inChannels), clip.sampleRate, format,
                         static_cast<Uint8>(channels), rate);
  if (!stream) {
    error = SDL_GetError();
    return false;
  }
  // The result's size is known to within the resampler's edge: reserved, not filled, so only
  // what is written is ever touched.
  const double frames = static_cast<double>(clip.samples.size() / static_cast<size_t>(inChannels));
  const size_t outFrame = static_cast<size_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
  // One second of mono at 22050 Hz for 16-bit stereo at 44100 Hz reserves (44100 + 64) * 4 =
  // 176656 bytes.
  out.reserve(static_cast<size_t>(frames * rate / clip.sampleRate + 64) * outFrame);
  uint8_t piece[16384];
  auto drain = [&] {
    for (int got; (got = SDL_AudioStreamGet(stream, piece, sizeof piece)) > 0;) {
      out.insert(out.end(), piece, piece + got);
    }
  };
  constexpr size_t kIn = 8192;  // bytes put in at a time
  bool ok = true;
  // Draining after each put keeps the stream's queue short. 20000 bytes go in as 8192, 8192 and
  // 3616.
  for (size_t at = 0; ok && at < inBytes; at += kIn) {
    const size_t n = std::min(kIn, inBytes - at);
    ok = SDL_AudioStreamPut(stream, in + at, static_cast<int>(n)) == 0;
    drain();
  }
  // The resampler holds back the last samples until it is flushed, so without this the clip's end
  // would be missing. After a failure `out` may hold part of the clip.
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  drain();
  if (!ok) error = SDL_GetError();
  SDL_FreeAudioStream(stream);
  return ok;
}

// `clips` is kept only for a background opening; with Opening::Now each clip is converted at its
// first play instead.
AudioDevice::AudioDevice(Log& log, Opening opening, const AudioLibrary* clips)
    : log_(log), prepare_(opening == Opening::InBackground ? clips : nullptr) {
  opening_ = true;
  StartAttempt(opening == Opening::InBackground);
  if (opening == Opening::Now) Settle(true);
}

AudioDevice::~AudioDevice() {
  Join();
  // opening_ still set means Ready has not run, so there are no chunks or channels to release, and
  // attemptOk_ alone tells whether a device is open.
  if (opening_) {
    // Opened but never used: nothing plays yet, only the device is closed.
    if (attemptOk_) {
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return;
  }
  if (!open_) return;
  // Halting comes first because playing channels read the chunks, and the chunks are freed before
  // the sample buffers they point into.
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Attempt() {
  attemptOk_ = TryOpen();
  // SDL keeps its error text per thread, so it is copied here, on the thread where the attempt
  // failed.
  attemptError_ = attemptOk_ ? std::string() : std::string(SDL_GetError());
  if (attemptOk_ && prepare_) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    for (const auto& [name, clip] : prepare_->All()) {
      std::vector<uint8_t> pcm;
      std::string error;
      // A failed conversion is passed over silently; ChunkFor tries that clip again at its first
      // play and logs the error then.
      if (clip && !clip->samples.empty() &&
          ConvertClip(*clip, format, channels, freq, pcm, error)) {
        converted_.emplace(clip.get(), std::move(pcm));
      }
    }
  }
  // The release store pairs with the acquire load in Settle: whoever sees true also sees the
  // attempt's results.
  attemptDone_.store(true, std::memory_order_release);
}

void AudioDevice::Join() {
  if (opener_) SDL_WaitThread(opener_, nullptr);
  opener_ = nullptr;
}

void AudioDevice::StartAttempt(bool background) {
  attemptDone_.store(false, std::memory_order_relaxed);
  if (background) {
    // An SDL thread: SDL frees what it keeps per thread (the error text) when it ends.
    opener_ = SDL_CreateThread(
        [](void* device) {
          static_cast<AudioDevice*>(device)->Attempt();
          return 0;
        },
        "audio open", this);
  }
  // Also the fallback when the thread cannot be created: the attempt then runs here, and Settle,
  // finding no opener_, handles its result without a join.
  if (!opener_) Attempt();
}

bool AudioDevice::AttemptFinished(bool background) {
  if (attemptOk_) {
    Ready();
    if (triedDummy_) {
      log_.Warning("Audio device unavailable (" + firstFailure_ + "); using the dummy driver");
    }
    return true;
  }
  if (triedDummy_) {
    log_.Warning("Audio unavailable (" + firstFailure_ + "); playing without sound");
    opening_ = false;
    waiting_.clear();
    return true;
  }
  firstFailure_ = attemptError_;
  triedDummy_ = true;
  // Set here, on the thread that handles the window: SDL's hints are not for two threads.
  // Override: a plain hint loses to an SDL_AUDIODRIVER variable naming the driver that failed.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  StartAttempt(background);
  return false;
}

bool AudioDevice::Settle(bool wait) {
  while (opening_) {
    // Read before Join clears opener_, so that a retry with the dummy driver runs the same way as
    // the first attempt.
    const bool background = opener_ != nullptr;
    if (background) {
      if (!wait && !attemptDone_.load(std::memory_order_acquire)) return false;
      Join();
    }
    if (AttemptFinished(background)) break;
  }
  return true;
}

void AudioDevice::WaitUntilOpen() {
  if (!Settle(true)) return;
  if (!waiting_.empty()) {
    std::vector<AudioCommand> waited;
    waited.swap(waiting_);
    Run(waited);
  }
}

void AudioDevice::Ready() {
  opening_ = false;
  open_ = true;
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  // The device may have settled on other values than TryOpen asked for, and conversions must match
  // what it really uses.
  Mix_QuerySpec(&freq_, &format_, &channelsOut_);
  Mix_AllocateChannels(kChannels);
  channels_.assign(kChannels, Channel{});
}

int AudioDevice::MixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Returns the cached chunk, or builds one from the samples the opener prepared or from a
// conversion made now. Null means nothing to play; failures are not cached, so a later play tries
// again.
Mix_Chunk* AudioDevice::ChunkFor(const AudioClip* clip) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || clip->channels <= 0) {
    return nullptr;
  }
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second.chunk;
  Chunk c;
  if (auto it = converted_.find(clip); it != converted_.end()) {
    c.pcm = std::move(it->second);
    converted_.erase(it);
  } else {
    std::string error;
    if (!ConvertClip(*clip, format_, channelsOut_, freq_, c.pcm, error)) {
      log_.Warning("Sound clip \"" + clip->name + "\" cannot be converted: " + error);
      return nullptr;
    }
  }
  if (c.pcm.empty()) return nullptr;
  c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
  if (!c.chunk) return nullptr;
  Mix_Chunk* chunk = c.chunk;
  chunks_.emplace(clip, std::move(c));  // moving the vector keeps its buffer where it is
  return chunk;
}

bool AudioDevice::Playing(int channel) const {
  return open_ && channel >= 0 && channel < kChannels && Mix_Playing(channel) != 0;
}

int AudioDevice::OwnChannel(uint32_t source) const {
  for (int i = 0; i < kChannels; ++i) {
    const Channel& c = channels_[static_cast<size_t>(i)];
    // A channel's record outlives its sound, so a match counts only while the mixer is still
    // playing that channel.
    if (c.own && !c.carried && c.source == source && Playing(i)) return i;
  }
  return -1;
}

void AudioDevice::StartOn(int channel, uint32_t source, const AudioClip* clip, bool own,
                          bool loop) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  const int ch = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
  if (ch < 0) return;  // every channel is busy: this sound is dropped
  Channel& c = channels_[static_cast<size_t>(ch)];
  c = Channel{source, clip, own, loop, false};
  const auto v = volumes_.find(source);
  // The mixer keeps a channel's volume from its previous sound, so it is set at every start.
  Mix_Volume(ch, MixVolume(v == volumes_.end() ? 1.0f : v->second));
}

bool AudioDevice::TakeOverCarried(const AudioCommand& cmd) {
  // The music of the previous scene carries on under its new source.
  for (int i = 0; i < kChannels; ++i) {
    Channel& c = channels_[static_cast<size_t>(i)];
    if (c.carried && c.clip == cmd.clip && Playing(i)) {
      c.carried = false;
      c.source = cmd.source;
      Mix_Volume(i, MixVolume(cmd.volume));
      return true;
    }
  }
  return false;
}

void AudioDevice::Process(const std::vector<AudioCommand>& commands) {
  if (opening_) {
    for (const AudioCommand& cmd : commands) {
      // The limit applies to one-shots alone: with 512 waiting, another one-shot is dropped but a
      // Stop is still queued, since losing it would leave a loop playing.
      if (waiting_.size() < kMaxWaiting || cmd.op != AudioOp::OneShot) waiting_.push_back(cmd);
    }
    if (!Settle(false)) return;
    std::vector<AudioCommand> waited;
    waited.swap(waiting_);
    Run(waited);
    return;
  }
  Run(commands);
}

void AudioDevice::Run(const std::vector<AudioCommand>& commands) {
  if (!open_) return;
  for (const AudioCommand& cmd : commands) {
    switch (cmd.op) {
      case AudioOp::OneShot:
        volumes_[cmd.source] = cmd.volume;
        StartOn(-1, cmd.source, cmd.clip, false, false);
        break;
      case AudioOp::Play: {
        volumes_[cmd.source] = cmd.volume;
        if (cmd.loop && TakeOverCarried(cmd)) break;
        const int own = OwnChannel(cmd.source);
        if (own >= 0) Mix_HaltChannel(own);
        // `own` is -1 when the source has no sounding channel, which lets the mixer pick a free
        // one.
        StartOn(own, cmd.source, cmd.clip, true, cmd.loop);
        break;
      }
      case AudioOp::Stop: {
        const int own = OwnChannel(cmd.source);
        if (own >= 0) Mix_HaltChannel(own);
        break;
      }
      case AudioOp::SetVolume:
        volumes_[cmd.source] = cmd.volume;
        for (int i = 0; i < kChannels; ++i) {
          const Channel& c = channels_[static_cast<size_t>(i)];
          // Reaches the source's one-shots as well as its own clip; a carried loop is left alone
          // because its source number is only a placeholder.
          if (c.source == cmd.source && !c.carried && Playing(i)) {
            Mix_Volume(i, MixVolume(cmd.volume));
          }
        }
        break;
      case AudioOp::SceneChanged:
        for (int i = 0; i < kChannels; ++i) {
          Channel& c = channels_[static_cast<size_t>(i)];
          if (!Playing(i)) continue;
          if (c.own && c.loop) {
            // own and loop stay set, so once taken over the loop can be carried through a later
            // scene change too.
            c.carried = true;
            c.source = 0;
          } else {
            Mix_HaltChannel(i);
          }
        }
        volumes_.clear();
        // The new scene starts its sounds in the same frame or the next; after that, a loop
        // nobody took over stops.
        carryGrace_ = 2;
        break;
    }
  }
  // Counts batches, empty ones included. The batch with SceneChanged lowers 2 to 1 and the next
  // one reaches 0, so a Play later in the same batch or in the next can still claim the loop.
  if (carryGrace_ > 0 && --carryGrace_ == 0) {
    for (int i = 0; i < kChannels; ++i) {
      Channel& c = channels_[static_cast<size_t>(i)];
      if (c.carried) {
        if (Playing(i)) Mix_HaltChannel(i);
        c = Channel{};
      }
    }
  }
}

bool AudioDevice::SourcePlaying(uint32_t source) const {
  return OwnChannel(source) >= 0;
}

int AudioDevice::ChannelsPlaying() const {
  return open_ ? Mix_Playing(-1) : 0;
}

float AudioDevice::SourceChannelVolume(uint32_t source) const {
  const int ch = OwnChannel(source);
  if (ch < 0) return -1;
  // A volume of -1 only queries the mixer. The result is in steps of 1/128: 0.3 was stored as 38
  // and reads back as about 0.297.
  return static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
}

}  // namespace platform::sdl
