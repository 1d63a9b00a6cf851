// The sound device on SDL2_mixer, with the dummy driver: clips play, sources restart their own
// clip, volumes apply, the music carries over a scene change, and a missing device falls back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "art/art.h"
#include "art/names.h"
#include "platform/sdl/sdl_audio.h"

namespace {

using platform::AudioCommand;
using platform::AudioOp;
using platform::sdl::AudioDevice;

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
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

  static const platform::AudioClip* Clip(const char* name) { return clips_->Find(name); }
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
  static platform::AudioLibrary* clips_;
  platform::Log log;
};

platform::AudioLibrary* Audio::clips_ = nullptr;

TEST_F(Audio, OpensTheDummyDriverWithoutComplaint) {
  AudioDevice device(log);
  ASSERT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DriverName(), "dummy");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Audio, OneShotsPlayOverEachOther) {
  AudioDevice device(log);
  ASSERT_TRUE(device.IsOpen());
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
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioDevice device(log);
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DriverName(), "dummy");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines().front().text.find("dummy"), std::string::npos);
  device.Process({Cmd(AudioOp::OneShot, 1, art::clip::kCountdown)});
  EXPECT_EQ(device.ChannelsPlaying(), 1);
}

}  // namespace
