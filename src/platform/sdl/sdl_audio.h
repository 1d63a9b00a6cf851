#pragma once
// The sound device: plays the engine's audio commands with SDL2_mixer. Each clip becomes a mixer
// chunk once, converted to the device's format; one-shots take any free channel; a source's own
// clip (Play) is restarted on the source's channel; a looping clip survives a scene change when
// the new scene plays the same clip, so the music runs on.
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform::sdl {

class AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // Opens the device; when it cannot, tries the dummy driver, then runs silent (one log line).
  explicit AudioDevice(Log& log);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool IsOpen() const { return open_; }
  const std::string& DriverName() const { return driver_; }

  void Process(const std::vector<AudioCommand>& commands);

  // The source's own clip is sounding (Play, not one-shots).
  bool SourcePlaying(uint32_t source) const;
  int ChannelsPlaying() const;
  // The volume (0..1) the mixer applies to a source's own channel; -1 when it has none.
  float SourceChannelVolume(uint32_t source) const;

 private:
  struct Chunk {
    std::vector<uint8_t> pcm;  // the mixer does not copy: kept alive with the chunk
    Mix_Chunk* chunk = nullptr;
  };
  struct Channel {
    uint32_t source = 0;
    const AudioClip* clip = nullptr;
    bool own = false;  // the source's own clip, started by Play
    bool loop = false;
    bool carried = false;  // a loop kept over a scene change, waiting for its new owner
  };
  Mix_Chunk* ChunkFor(const AudioClip* clip);
  bool Playing(int channel) const;
  bool TakeOverCarried(const AudioCommand& cmd);
  int OwnChannel(uint32_t source) const;
  void StartOn(int channel, uint32_t source, const AudioClip* clip, bool own, bool loop);
  static int MixVolume(float v);

  Log& log_;
  bool open_ = false;
  bool subsystem_ = false;
  std::string driver_;
  int freq_ = 0, channelsOut_ = 0;
  Uint16 format_ = 0;
  std::unordered_map<const AudioClip*, Chunk> chunks_;
  std::vector<Channel> channels_;
  std::unordered_map<uint32_t, float> volumes_;
  int carryGrace_ = 0;  // command batches left for a carried loop to be taken over
};

}  // namespace platform::sdl
