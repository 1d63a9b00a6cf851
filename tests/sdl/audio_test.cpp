// The sound device on SDL2_mixer, with the dummy driver: clips play, sources restart their own
// clip, volumes apply, the music carries over a scene change, and a missing device falls back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/names.h"
#include "platform/sdl/sdl_audio.h"

namespace {

using platform::AudioCommand;
using platform::AudioOp;
using platform::sdl::AudioDevice;

// Sends batches of AudioCommand to a real device object and checks the channel counts, source
// states and volumes it reports back. One clip library serves the whole suite; Cmd builds each
// command around a clip found there by name. Each fixture test opens a device of its own, after
// SetUp has named the driver in the environment, so no channel carries over from the test before.
// Clip conversion is tested at the end without fixture or device.
class Audio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clips_ = new platform::AudioLibrary;
    art::AddClips(*clips_);
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  // The last argument overwrites the variable, which matters because the fallback test leaves a
  // driver name there that cannot be opened.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  // Returns the hint to what the environment says, so a driver forced during one test does not
  // decide the next one's.
  void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

  static const platform::AudioClip* Clip(const char* name) { return clips_->Find(name); }
  // Without a clip name the pointer stays null, which is how Stop, SetVolume and SceneChanged are
  // sent.
  static AudioCommand Cmd(AudioOp op, uint32_t source, const char* clip = nullptr, float volume = 1,
                          bool loop = false) {
    AudioCommand c;
    c.op = op;
    c.source = source;
    c.clip = clip ? Clip(clip) : nullptr;
    c.volume = volume;
    c.loop = loop;
    return c;
  }
  // Commands carry plain pointers into this library, so it is deleted only after the last test,
  // when no device is left.
  static platform::AudioLibrary* clips_;
  platform::Log log;
};

platform::AudioLibrary* Audio::clips_ = nullptr;

TEST_F(Audio, OpensTheDummyDriverWithoutComplaint) {
  AudioDevice device(log);
  ASSERT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DriverName(), "dummy");
  // Falling back logs a line, so an empty log also shows that the dummy driver was opened
  // directly.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Audio, OneShotsPlayOverEachOther) {
  AudioDevice device(log);
  ASSERT_TRUE(device.IsOpen());
  // Same source, same clip, same batch: two channels mean that neither one-shot cut the other off
  // or replaced it.
  device.Process({Cmd(AudioOp::OneShot, 1, art::clip::kCountdown),
                  Cmd(AudioOp::OneShot, 1, art::clip::kCountdown)});
  EXPECT_EQ(device.ChannelsPlaying(), 2);
  EXPECT_FALSE(device.SourcePlaying(1)) << "one-shots are not the source's own clip";
}

TEST_F(Audio, PlayRestartsTheSourcesOwnClipOnOneChannel) {
  AudioDevice device(log);
  ASSERT_TRUE(device.IsOpen());
  device.Process({Cmd(AudioOp::Play, 3, art::clip::kMusic, 0.5f, true)});
  EXPECT_TRUE(device.SourcePlaying(3));
  device.Process({Cmd(AudioOp::Play, 3, art::clip::kMusic, 0.5f, true)});
  EXPECT_EQ(device.ChannelsPlaying(), 1);
  // SDL_mixer counts volume in whole steps from 0 to 128, about 0.008 each, so the tolerance
  // leaves room for one step of rounding.
  EXPECT_NEAR(device.SourceChannelVolume(3), 0.5f, 0.01f);
  device.Process({Cmd(AudioOp::SetVolume, 3, nullptr, 0.25f)});
  EXPECT_NEAR(device.SourceChannelVolume(3), 0.25f, 0.01f);
  device.Process({Cmd(AudioOp::Stop, 3)});
  EXPECT_FALSE(device.SourcePlaying(3));
}

TEST_F(Audio, TheMusicRunsOnIntoTheNextSceneAndEffectsStop) {
  AudioDevice device(log);
  ASSERT_TRUE(device.IsOpen());
  device.Process({Cmd(AudioOp::Play, 1, art::clip::kMusic, 0.2f, true),
                  Cmd(AudioOp::OneShot, 2, art::clip::kCountdown)});
  ASSERT_EQ(device.ChannelsPlaying(), 2);
  // Source 9 asks for the clip source 1 was looping, in the same batch as the scene change. One
  // channel left out of two, under 9 and at 0.4, means the countdown stopped and the music was not
  // doubled.
  device.Process(
      {Cmd(AudioOp::SceneChanged, 0), Cmd(AudioOp::Play, 9, art::clip::kMusic, 0.4f, true)});
  EXPECT_EQ(device.ChannelsPlaying(), 1);
  EXPECT_TRUE(device.SourcePlaying(9));
  EXPECT_NEAR(device.SourceChannelVolume(9), 0.4f, 0.01f);
}

TEST_F(Audio, ALoopNobodyTakesOverStopsAfterTheSceneChange) {
  AudioDevice device(log);
  ASSERT_TRUE(device.IsOpen());
  device.Process({Cmd(AudioOp::Play, 1, art::clip::kMusic, 0.2f, true)});
  device.Process({Cmd(AudioOp::SceneChanged, 0)});
  // Empty batches are frames in which no source claims the loop; the test allows two of them
  // before it must be silent.
  device.Process({});
  device.Process({});
  EXPECT_EQ(device.ChannelsPlaying(), 0);
}

TEST_F(Audio, MissingClipsAreIgnored) {
  AudioDevice device(log);
  device.Process({Cmd(AudioOp::OneShot, 1, nullptr), Cmd(AudioOp::Play, 1, nullptr)});
  EXPECT_EQ(device.ChannelsPlaying(), 0);
}

TEST_F(Audio, AnUnavailableDriverFallsBackToTheDummyWithOneLogLine) {
  for (auto opening : {AudioDevice::Opening::Now, AudioDevice::Opening::InBackground}) {
    SCOPED_TRACE(opening == AudioDevice::Opening::Now ? "at once" : "in the background");
    // Each pass starts from the environment's driver name, not from a hint the pass before may
    // have left.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // A log per pass, so that the count of one line below covers a single opening.
    platform::Log fresh;
    AudioDevice device(fresh, opening, clips_);
    device.WaitUntilOpen();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.DriverName(), "dummy");
    ASSERT_EQ(fresh.Lines().size(), 1u);
    EXPECT_NE(fresh.Lines().front().text.find("dummy"), std::string::npos);
    device.Process({Cmd(AudioOp::OneShot, 1, art::clip::kCountdown)});
    EXPECT_EQ(device.ChannelsPlaying(), 1);
  }
}

// The window opens the device off the way to its first frame: what the game plays meanwhile
// waits, and sounds once the device is there, the music with the volume it was last given.
TEST_F(Audio, WhatIsPlayedWhileTheDeviceOpensPlaysOnceItIsOpen) {
  AudioDevice device(log, AudioDevice::Opening::InBackground, clips_);
  // Nothing here controls whether the device is already open at this point; the checks come after
  // WaitUntilOpen and hold either way.
  device.Process({Cmd(AudioOp::Play, 4, art::clip::kMusic, 0.5f, true)});
  device.Process(
      {Cmd(AudioOp::SetVolume, 4, nullptr, 0.3f), Cmd(AudioOp::OneShot, 5, art::clip::kCountdown)});
  device.WaitUntilOpen();
  ASSERT_TRUE(device.IsOpen());
  EXPECT_TRUE(device.SourcePlaying(4));
  EXPECT_NEAR(device.SourceChannelVolume(4), 0.3f, 0.01f);
  EXPECT_EQ(device.ChannelsPlaying(), 2);
  EXPECT_TRUE(log.Lines().empty());
}

// A clip in the device's format, made a piece at a time: the samples are the clip's (mono
// doubled into both sides), resampling keeps the length, and the result is not carried in a
// buffer several times its size.
TEST(ConvertClip, MakesTheDevicesFormatWithoutAWideBuffer) {
  platform::AudioClip clip;
  clip.sampleRate = 44100;
  clip.channels = 1;
  // Two seconds of a ramp from -10000 to 9999 in steps of 37: neighbours differ, so a shifted or
  // swapped sample shows up.
  for (int i = 0; i < 44100 * 2; ++i)
    clip.samples.push_back(static_cast<int16_t>((i * 37) % 20000 - 10000));
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(platform::sdl::ConvertClip(clip, AUDIO_S16SYS, 2, 44100, out, error)) << error;
  // Each mono sample becomes two 16-bit ones, 4 bytes: 88200 samples give 352800 bytes.
  ASSERT_EQ(out.size(), clip.samples.size() * 4);
  const auto* stereo = reinterpret_cast<const int16_t*>(out.data());
  for (size_t i = 0; i < clip.samples.size(); i += 997) {
    EXPECT_EQ(stereo[2 * i], clip.samples[i]) << i;
    EXPECT_EQ(stereo[2 * i + 1], clip.samples[i]) << i;
  }
  EXPECT_LE(out.capacity(), out.size() + 64 * 4);

  // The vector still holds the previous result, so the size checks also prove that a conversion
  // replaces the contents instead of adding to them.
  ASSERT_TRUE(platform::sdl::ConvertClip(clip, AUDIO_S16SYS, 2, 48000, out, error)) << error;
  const double frames = static_cast<double>(out.size()) / 4;
  // Two seconds at 48000 Hz are 96000 frames; the resampler may miss that by 960.
  EXPECT_NEAR(frames, 48000 * 2, 48000 * 2 * 0.01);
  EXPECT_LE(out.capacity(), out.size() + 64 * 4 + 4096);

  ASSERT_TRUE(platform::sdl::ConvertClip(clip, AUDIO_S16SYS, 1, 44100, out, error)) << error;
  EXPECT_EQ(out.size(), clip.samples.size() * 2) << "the same format is copied as it is";
}

}  // namespace
