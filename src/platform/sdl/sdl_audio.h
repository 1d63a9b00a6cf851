#pragma once
// The sound device: plays the engine's audio commands with SDL2_mixer. Each clip becomes a mixer
// chunk once, converted to the device's format; one-shots take any free channel; a source's own
// clip (Play) is restarted on the source's channel; a looping clip survives a scene change when
// the new scene plays the same clip, so the music runs on.
//
// The window opens the device in the background: a device that fails can take a tenth of a
// second to close before the dummy driver is tried, and none of that stands between the start
// and the first frame. Commands that come meanwhile wait and are played once the device is open.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform::sdl {

// A clip in the device's format (16-bit samples at `rate`, `channels` interleaved), converted a
// piece at a time: no buffer of the whole clip at the converter's widest format is made.
// False (and `error`) when SDL cannot convert between the two.
bool ConvertClip(const AudioClip& clip, SDL_AudioFormat format, int channels, int rate,
                 std::vector<uint8_t>& out, std::string& error);

class AudioDevice {
 public:
  static constexpr int kChannels = 32;
  // Commands kept while the device opens; beyond this, one-shots are dropped.
  static constexpr size_t kMaxWaiting = 512;

  enum class Opening { Now, InBackground };

  // Opens the device; when it cannot, tries the dummy driver, then runs silent (one log line).
  // In the background, `clips` (when given) are converted there too, ready for their first play.
  explicit AudioDevice(Log& log, Opening opening = Opening::Now,
                       const AudioLibrary* clips = nullptr);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Open and in use (in the background: once the opening has finished and a command came).
  bool IsOpen() const { return open_; }
  // Still opening in the background.
  bool StillOpening() const { return opening_; }
  // Waits until a background opening has finished, either way, and plays what waited.
  void WaitUntilOpen();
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
  // One try at opening (on the opener thread or here): the result lands in attempt*.
  void Attempt();
  void StartAttempt(bool background);
  void Join();
  // A finished attempt: on to the dummy driver, or done. True once the opening is over.
  bool AttemptFinished(bool background);
  // Waits (or, without `wait`, looks) for the opening; true once it is over.
  bool Settle(bool wait);
  void Ready();
  void Run(const std::vector<AudioCommand>& commands);
  Mix_Chunk* ChunkFor(const AudioClip* clip);
  bool Playing(int channel) const;
  bool TakeOverCarried(const AudioCommand& cmd);
  int OwnChannel(uint32_t source) const;
  void StartOn(int channel, uint32_t source, const AudioClip* clip, bool own, bool loop);
  static int MixVolume(float v);

  Log& log_;
  const AudioLibrary* prepare_;
  bool open_ = false;
  bool opening_ = false;
  bool triedDummy_ = false;
  std::string firstFailure_;
  SDL_Thread* opener_ = nullptr;
  std::atomic<bool> attemptDone_{false};
  bool attemptOk_ = false;
  std::string attemptError_;
  std::unordered_map<const AudioClip*, std::vector<uint8_t>> converted_;  // by the opener
  std::vector<AudioCommand> waiting_;
  std::string driver_;
  int freq_ = 0, channelsOut_ = 0;
  Uint16 format_ = 0;
  std::unordered_map<const AudioClip*, Chunk> chunks_;
  std::vector<Channel> channels_;
  std::unordered_map<uint32_t, float> volumes_;
  int carryGrace_ = 0;  // command batches left for a carried loop to be taken over
};

}  // namespace platform::sdl
