/*
 * Keeps clips by name; adding a name again replaces its clip, so pointers from Find may then
 * dangle.
 */
#include "platform/audio.h"

namespace platform {

void AudioLibrary::Add(AudioClip clip) {
  // Copied out first because the clip is moved from below.
  std::string name = clip.name;
  clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

const AudioClip* AudioLibrary::Find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace platform
