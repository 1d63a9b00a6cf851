/*
 * Implements animation parameters, the camera's mapping between world and pixels, and sound
 * sources. A source plays nothing itself: its methods build an AudioCommand carrying its id and
 * hand it to the engine.
 */
#include "platform/components.h"

#include "platform/engine.h"

namespace platform {

void Animator::SetInteger(std::string_view name, int value) {
  // Looking up by view first means a string is built only for a new name.
  auto it = ints_.find(name);
  if (it == ints_.end()) {
    ints_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

int Animator::GetInteger(std::string_view name, int fallback) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? fallback : it->second;
}

bool Animator::HasInteger(std::string_view name) const {
  return ints_.count(name) != 0;
}

void Animator::OnFrame() {
  elapsed_ += GetEngine().Time().deltaTime;
}

void Animator::Describe(FieldWriter& out) const {
  for (const auto& [k, v] : ints_) out.Field(k, v);
}

Vec2 Camera::WorldToScreen(Vec3 world, int w, int h) const {
  const Vec3 cam = Object().WorldPosition();
  // Pixels per world unit. With h = 1000 and halfHeight = 5 it is 100, so on a screen 600 wide a
  // point 2 units right of the camera lands at 300 + 200 = 500.
  const float ppu = static_cast<float>(h) / (2 * halfHeight);
  return {static_cast<float>(w) * 0.5f + (world.x - cam.x) * ppu,
          static_cast<float>(h) * 0.5f + (world.y - cam.y) * ppu};
}

// The inverse of WorldToScreen, with z set to 0; `h` and halfHeight must not be zero.
Vec3 Camera::ScreenToWorld(Vec2 px, int w, int h) const {
  const Vec3 cam = Object().WorldPosition();
  const float ppu = static_cast<float>(h) / (2 * halfHeight);
  return {cam.x + (px.x - static_cast<float>(w) * 0.5f) / ppu,
          cam.y + (px.y - static_cast<float>(h) * 0.5f) / ppu, 0};
}

void AudioSource::SetVolume(float v) {
  volume_ = v;
  // Without an id no command has gone out yet; the stored volume travels with the next one.
  if (id_ != 0) {
    AudioCommand cmd;
    cmd.op = AudioOp::SetVolume;
    cmd.source = id_;
    cmd.volume = v;
    GetEngine().EmitAudio(cmd);
  }
}

void AudioSource::Emit(AudioOp op, std::string_view clipName) {
  Engine& e = GetEngine();
  if (id_ == 0) id_ = e.NewSourceId();
  AudioCommand cmd;
  cmd.op = op;
  cmd.source = id_;
  cmd.volume = volume_;
  cmd.loop = loop && op == AudioOp::Play;
  cmd.clip = e.Clips().Find(clipName);
  // A missing clip is logged, yet the command still goes out with a null clip, so whoever handles
  // commands must expect one.
  if (op != AudioOp::Stop && !cmd.clip && !clipName.empty()) {
    e.GetLog().Warning("Missing sound clip \"" + std::string(clipName) + "\"");
  }
  e.EmitAudio(cmd);
}

void AudioSource::PlayOneShot(std::string_view clipName) {
  Emit(AudioOp::OneShot, clipName);
}
void AudioSource::Play() {
  Emit(AudioOp::Play, clip);
}
void AudioSource::Stop() {
  Emit(AudioOp::Stop, clip);
}

void AudioSource::OnSceneStart() {
  // The id is given even when nothing plays, so that later volume changes are sent.
  if (id_ == 0) id_ = GetEngine().NewSourceId();
  if (playOnStart && !clip.empty()) Play();
}

void AudioSource::Describe(FieldWriter& out) const {
  out.Field("clip", clip);
  out.Field("volume", volume_);
  out.Field("loop", loop);
}

}  // namespace platform
