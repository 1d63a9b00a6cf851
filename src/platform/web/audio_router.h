#pragma once
// Follows the engine's audio commands and tells a sound device what to start and stop.
//
// Each source owns one gain (its volume) feeding whatever it plays: its own clip (Play, Stop)
// and any number of one-shots over each other. A scene change stops every sound of the old
// scene except a looping clip that the new scene plays again in the same frame: that one is
// handed to the new source and runs on without a restart, so the music does not stutter between
// scenes. Until the device may make sound (browsers wait for the first touch or key) commands
// only update the state; Replay then starts the loops that should be running.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/audio.h"

namespace platform::web {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Stops the source's own clip and starts `clip` on it.
  virtual void Play(uint32_t source, const AudioClip& clip, bool loop, float volume) = 0;
  virtual void OneShot(uint32_t source, const AudioClip& clip, float volume) = 0;
  virtual void Stop(uint32_t source) = 0;
  virtual void SetVolume(uint32_t source, float volume) = 0;
  // Stops everything the source plays and forgets it.
  virtual void Release(uint32_t source) = 0;
  // The sounds of `from` now belong to `to` (which had none), at `volume`.
  virtual void Adopt(uint32_t from, uint32_t to, float volume) = 0;
};

class AudioRouter {
 public:
  // One frame's commands, in order.
  void Apply(const std::vector<AudioCommand>& commands, AudioSink& sink) {
    for (const AudioCommand& c : commands) ApplyOne(c, sink);
    for (const auto& [clip, source] : orphans_) {
      sink.Release(source);
      sources_.erase(source);
    }
    orphans_.clear();
  }

  // The device may sound now: start the loops that are meant to be running.
  void Replay(AudioSink& sink) const {
    for (const auto& [id, s] : sources_) {
      if (s.clip && s.loop) sink.Play(id, *s.clip, true, s.volume);
    }
  }

  // The clip looping on a source, if any (for tests and the test hook).
  const AudioClip* LoopingClip(uint32_t source) const {
    auto it = sources_.find(source);
    return it != sources_.end() && it->second.loop ? it->second.clip : nullptr;
  }

 private:
  struct Source {
    float volume = 1;
    const AudioClip* clip = nullptr;  // its own clip, while it may be sounding
    bool loop = false;
  };

  void ApplyOne(const AudioCommand& c, AudioSink& sink) {
    switch (c.op) {
      case AudioOp::SceneChanged: {
        for (const auto& [id, s] : sources_) {
          if (s.clip && s.loop && orphans_.count(s.clip) == 0) {
            orphans_[s.clip] = id;
          } else {
            sink.Release(id);
          }
        }
        std::map<uint32_t, Source> kept;
        for (const auto& [clip, id] : orphans_) kept[id] = sources_[id];
        sources_.swap(kept);
        return;
      }
      case AudioOp::Play: {
        if (!c.clip) return;
        Source& s = sources_[c.source];
        s.volume = c.volume;
        auto orphan = c.loop ? orphans_.find(c.clip) : orphans_.end();
        if (orphan != orphans_.end() && s.clip == nullptr) {
          // The music of the old scene goes on under the new source.
          sink.Adopt(orphan->second, c.source, c.volume);
          sources_.erase(orphan->second);
          orphans_.erase(orphan);
          Source& adopted = sources_[c.source];
          adopted.volume = c.volume;
          adopted.clip = c.clip;
          adopted.loop = true;
          return;
        }
        s.clip = c.clip;
        s.loop = c.loop;
        sink.Play(c.source, *c.clip, c.loop, c.volume);
        return;
      }
      case AudioOp::OneShot: {
        if (!c.clip) return;
        Source& s = sources_[c.source];
        s.volume = c.volume;
        sink.OneShot(c.source, *c.clip, c.volume);
        return;
      }
      case AudioOp::Stop: {
        auto it = sources_.find(c.source);
        if (it == sources_.end()) return;
        it->second.clip = nullptr;
        it->second.loop = false;
        sink.Stop(c.source);
        return;
      }
      case AudioOp::SetVolume: {
        sources_[c.source].volume = c.volume;
        sink.SetVolume(c.source, c.volume);
        return;
      }
    }
  }

  std::map<uint32_t, Source> sources_;
  // Looping clips of the old scene waiting to be taken over, by clip.
  std::map<const AudioClip*, uint32_t> orphans_;
};

}  // namespace platform::web
