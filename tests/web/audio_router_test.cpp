// What the browser's audio device is told to do for the engine's audio commands.
#include "platform/web/audio_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::AudioClip;
using platform::AudioCommand;
using platform::AudioOp;
using platform::web::AudioRouter;

// Turns each device call into a line of text, so that a test compares a frame's calls, their
// arguments and their order as one list.
class RecordingSink : public platform::web::AudioSink {
 public:
  void Play(uint32_t source, const AudioClip& clip, bool loop, float volume) override {
    Note("play " + std::to_string(source) + " " + clip.name + (loop ? " loop" : "") + " " +
         V(volume));
  }
  void OneShot(uint32_t source, const AudioClip& clip, float volume) override {
    Note("shot " + std::to_string(source) + " " + clip.name + " " + V(volume));
  }
  void Stop(uint32_t source) override { Note("stop " + std::to_string(source)); }
  void SetVolume(uint32_t source, float volume) override {
    Note("volume " + std::to_string(source) + " " + V(volume));
  }
  void Release(uint32_t source) override { Note("release " + std::to_string(source)); }
  void Adopt(uint32_t from, uint32_t to, float volume) override {
    Note("adopt " + std::to_string(from) + ">" + std::to_string(to) + " " + V(volume));
  }
  // Empties the record as it returns it, so the next frame's calls are seen on their own.
  std::vector<std::string> Take() { return std::exchange(calls_, {}); }

 private:
  // Whole percent, rounded, keeps float noise out of the expected strings: 0.2f gives 20.5 before
  // the cut, so "20".
  static std::string V(float v) { return std::to_string(static_cast<int>(v * 100 + 0.5f)); }
  void Note(std::string s) { calls_.push_back(std::move(s)); }
  std::vector<std::string> calls_;
};

class AudioRouterTest : public ::testing::Test {
 protected:
  AudioRouterTest() {
    music.name = "music";
    other.name = "other_music";
    click.name = "click";
  }
  static AudioCommand Cmd(AudioOp op, uint32_t source = 0, const AudioClip* clip = nullptr,
                          float volume = 1, bool loop = false) {
    AudioCommand c;
    c.op = op;
    c.source = source;
    c.clip = clip;
    c.volume = volume;
    c.loop = loop;
    return c;
  }
  std::vector<std::string> Apply(std::vector<AudioCommand> frame) {
    router.Apply(frame, sink);
    return sink.Take();
  }
  // Commands carry pointers to these clips, so they live in the fixture and outlast the frames
  // applied.
  AudioClip music, other, click;
  AudioRouter router;
  RecordingSink sink;
};

using Calls = std::vector<std::string>;

// There is no second "play" for the music, which would restart it. Source 7 adopts the loop of
// source 1, while the one-shot on source 2 is released.
TEST_F(AudioRouterTest, TheMusicRunsOnWhenTheNextScenePlaysItAgain) {
  EXPECT_EQ(Apply({Cmd(AudioOp::Play, 1, &music, 0.2f, true), Cmd(AudioOp::OneShot, 2, &click)}),
            (Calls{"play 1 music loop 20", "shot 2 click 100"}));
  // The new scene's music source takes the running loop over, at its own volume; the rest stops.
  EXPECT_EQ(Apply({Cmd(AudioOp::SceneChanged), Cmd(AudioOp::Play, 7, &music, 0.5f, true)}),
            (Calls{"release 2", "adopt 1>7 50"}));
  // The loop is now recorded under its new source alone.
  EXPECT_EQ(router.LoopingClip(7), &music);
  EXPECT_EQ(router.LoopingClip(1), nullptr);
}

// The old loop is released only after the new scene's play command has been handled, since until
// then it might still be adopted. It waits no longer than that frame: a scene change with nothing
// after it releases the loop at once.
TEST_F(AudioRouterTest, TheOldMusicStopsWhenTheNextSceneDoesNotPlayIt) {
  Apply({Cmd(AudioOp::Play, 1, &music, 0.2f, true)});
  EXPECT_EQ(Apply({Cmd(AudioOp::SceneChanged), Cmd(AudioOp::Play, 7, &other, 0.2f, true)}),
            (Calls{"play 7 other_music loop 20", "release 1"}));
  EXPECT_EQ(Apply({Cmd(AudioOp::SceneChanged)}), (Calls{"release 7"}));
}

TEST_F(AudioRouterTest, VolumesAndStopsReachTheDevice) {
  Apply({Cmd(AudioOp::Play, 1, &music, 0.2f, true)});
  EXPECT_EQ(Apply({Cmd(AudioOp::SetVolume, 1, nullptr, 0.8f), Cmd(AudioOp::Stop, 1)}),
            (Calls{"volume 1 80", "stop 1"}));
  // A stopped source no longer counts as looping, so a later scene has nothing to adopt from it.
  EXPECT_EQ(router.LoopingClip(1), nullptr);
  // A command without a clip is nothing to play.
  EXPECT_EQ(Apply({Cmd(AudioOp::Play, 3, nullptr), Cmd(AudioOp::OneShot, 3, nullptr)}), Calls{});
}

// The first sink swallows the calls made before the unlock, while the router goes on tracking what
// should be running. Replay then starts that on the real sink: source 1 alone, with its clip, loop
// flag and volume.
TEST_F(AudioRouterTest, BeforeTheFirstTouchOnlyTheLoopsThatShouldRunStartAtTheUnlock) {
  RecordingSink muted;
  router.Apply({Cmd(AudioOp::Play, 1, &music, 0.2f, true), Cmd(AudioOp::OneShot, 2, &click),
                Cmd(AudioOp::Play, 3, &other, 1, true), Cmd(AudioOp::Stop, 3)},
               muted);
  router.Replay(sink);
  // The one-shot is long over and the stopped loop stays stopped.
  EXPECT_EQ(sink.Take(), (Calls{"play 1 music loop 20"}));
}

}  // namespace
