#pragma once
// The audio model: clips made at start, sources with a volume, and the commands a frame emits.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved when stereo
};

class AudioLibrary {
 public:
  void Add(AudioClip clip);
  const AudioClip* Find(std::string_view name) const;
  const std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& All() const {
    return clips_;
  }

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

enum class AudioOp : uint8_t {
  OneShot,    // play the clip once over whatever sounds
  Play,       // (re)start the source's own clip, stopping what the source itself played
  Stop,       // stop the source's own clip
  SetVolume,  // the source's volume changed
  // The scene was replaced: every sound of the old scene stops, except a looping clip that the
  // new scene's first Play of the same looping clip takes over (so the music runs on).
  SceneChanged,
};

struct AudioCommand {
  AudioOp op = AudioOp::OneShot;
  uint32_t source = 0;  // a source's id; stable while its scene lives
  const AudioClip* clip = nullptr;
  float volume = 1;
  bool loop = false;
};

}  // namespace platform
