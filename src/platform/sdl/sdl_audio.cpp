#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sdl {

namespace {

bool TryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

AudioDevice::AudioDevice(Log& log) : log_(log) {
  if (TryOpen()) {
    open_ = true;
  } else {
    const std::string reason = SDL_GetError();
    // Override: a plain hint loses to an SDL_AUDIODRIVER variable naming the driver that failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (TryOpen()) {
      open_ = true;
      log_.Warning("Audio device unavailable (" + reason + "); using the dummy driver");
    } else {
      log_.Warning("Audio unavailable (" + reason + "); playing without sound");
    }
  }
  if (!open_) return;
  subsystem_ = true;
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  Mix_QuerySpec(&freq_, &format_, &channelsOut_);
  Mix_AllocateChannels(kChannels);
  channels_.assign(kChannels, Channel{});
}

AudioDevice::~AudioDevice() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioDevice::MixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* AudioDevice::ChunkFor(const AudioClip* clip) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || clip->channels <= 0) {
    return nullptr;
  }
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second.chunk;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate,
                        format_, static_cast<Uint8>(channelsOut_), freq_) < 0) {
    log_.Warning("Sound clip \"" + clip->name + "\" cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  Chunk c;
  const size_t bytes = clip->samples.size() * sizeof(int16_t);
  c.pcm.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(c.pcm.data(), clip->samples.data(), bytes);
  if (cvt.needed) {
    cvt.buf = c.pcm.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c.pcm.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    c.pcm.resize(bytes);
  }
  c.pcm.shrink_to_fit();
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
  return static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
}

}  // namespace platform::sdl
