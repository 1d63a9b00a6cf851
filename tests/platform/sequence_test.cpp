// Timed sequences: the first step at start, waits in scaled time, the end that deactivation and
// destruction bring, awaiting another sequence, and coroutine frames returned to the pool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sequence.h"
#include "probe.h"

using platform::GameObject;
using platform::NextFrame;
using platform::Scene;
using platform::Sequence;
using platform::WaitSeconds;
using probe::Journal;
using testing::ElementsAre;

namespace {

// Notes "<label>.<frame>" at each step: at start and after each wait.
Sequence Waits(Journal* j, platform::Engine* e, std::string label, float seconds, int times) {
  // Stands before any wait, so it is written inside StartSequence; with times 0 the sequence then
  // ends without ever suspending.
  j->push_back(label + ".start");
  for (int i = 0; i < times; ++i) {
    co_await WaitSeconds(seconds);
    j->push_back(label + "." + std::to_string(e->Time().frameCount));
  }
}

// Unlike Waits, writes nothing before its first wait, so the start itself leaves no trace in the
// journal.
Sequence Frames(Journal* j, platform::Engine* e, std::string label, int times) {
  for (int i = 0; i < times; ++i) {
    co_await NextFrame{};
    j->push_back(label + "." + std::to_string(e->Time().frameCount));
  }
}

Sequence Child(Journal* j, platform::Engine* e, int frames) {
  j->push_back("child.start");
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  j->push_back("child.end." + std::to_string(e->Time().frameCount));
}

Sequence Parent(Journal* j, platform::Engine* e, int childFrames) {
  j->push_back("parent.before");
  // The child's end and the parent's next entry both carry the frame number, which shows whether
  // the parent lost a frame in between.
  co_await Child(j, e, childFrames);
  j->push_back("parent.after." + std::to_string(e->Time().frameCount));
  co_await NextFrame{};
  j->push_back("parent.end." + std::to_string(e->Time().frameCount));
}

// The engine is declared last and so is destroyed first, while the journal its sequences point to
// still exists. The builder fills owner and holder when the constructor loads the scene, and again
// on a reload.
struct Fixture {
  Journal j;
  GameObject* owner = nullptr;
  GameObject* holder = nullptr;  // the owner's parent
  std::unique_ptr<platform::Engine> engine = probe::MakeEngine([this](Scene& s) {
    holder = &s.CreateObject("Holder");
    owner = &s.CreateObject("Owner", holder);
    s.CreateObject("Other");
  });
  Fixture() { EXPECT_TRUE(engine->LoadSceneNow("Test")); }
  Scene& scene() { return *engine->ActiveScene(); }
  platform::Engine* e() { return engine.get(); }
};

TEST(Sequence, TheFirstStepRunsAtStartAndNextFrameResumesOncePerFrame) {
  Fixture f;
  f.scene().StartSequence(Frames(&f.j, f.e(), "s", 3), *f.owner);
  EXPECT_THAT(f.j, ElementsAre());  // nothing before the first wait
  f.scene().StartSequence(Waits(&f.j, f.e(), "w", 1, 0), *f.owner);
  EXPECT_THAT(f.j, ElementsAre("w.start"));  // ran at once, and ended without a wait
  // Two frames more than the three waits need, to show that a finished sequence writes nothing
  // further and is dropped from the count.
  probe::Frames(*f.engine, 5);
  EXPECT_THAT(f.j, ElementsAre("w.start", "s.1", "s.2", "s.3"));
  EXPECT_EQ(f.scene().Sequences().Count(), 0u);
}

TEST(Sequence, WaitSecondsCountsScaledTimeAndStandsStillAtTimeScaleZero) {
  Fixture f;
  f.scene().StartSequence(Waits(&f.j, f.e(), "w", 0.5f, 2), *f.owner);
  // 29 frames of 1/60 s make about 0.483 s, just short of the wait.
  probe::Frames(*f.engine, 29);
  EXPECT_THAT(f.j, ElementsAre("w.start"));
  probe::Frames(*f.engine, 1);  // 30 frames of 1/60 s: 0.5 s
  EXPECT_THAT(f.j, ElementsAre("w.start", "w.30"));
  f.engine->Time().timeScale = 0;
  probe::Frames(*f.engine, 600);
  EXPECT_THAT(f.j, ElementsAre("w.start", "w.30"));
  f.engine->Time().timeScale = 2;  // twice as fast: 15 frames
  // 15 frames at double speed make 15 * 2/60 = 0.5 s. The frame count also ran on during the
  // pause, hence 30 + 600 + 15 = 645.
  probe::Frames(*f.engine, 15);
  EXPECT_THAT(f.j, ElementsAre("w.start", "w.30", "w.645"));
}

TEST(Sequence, SequencesResumeInTheOrderTheyStarted) {
  Fixture f;
  // Started as b, then a, so that sorting by label could not give the expected order.
  f.scene().StartSequence(Frames(&f.j, f.e(), "b", 2), *f.owner);
  f.scene().StartSequence(Frames(&f.j, f.e(), "a", 2), *f.owner);
  probe::Frames(*f.engine, 2);
  EXPECT_THAT(f.j, ElementsAre("b.1", "a.1", "b.2", "a.2"));
}

enum class Ending { DeactivateOwner, DeactivateParent, DestroyOwner, DestroyParent };

class SequenceEnds : public testing::TestWithParam<Ending> {};

TEST_P(SequenceEnds, WhenTheOwnerIsDeactivatedOrDestroyedNeverToResume) {
  Fixture f;
  // Taken before either sequence starts. The other object's sequence ends by itself after three
  // waits, so at the end the pool must be back at this number.
  const size_t blocks = platform::FramePool::BlocksInUse();
  f.scene().StartSequence(Frames(&f.j, f.e(), "s", 100), *f.owner);
  f.scene().StartSequence(Frames(&f.j, f.e(), "other", 3), *f.scene().Find("Other"));
  probe::Frames(*f.engine, 1);
  switch (GetParam()) {
    case Ending::DeactivateOwner:
      f.owner->SetActive(false);
      break;
    case Ending::DeactivateParent:
      f.holder->SetActive(false);
      break;
    case Ending::DestroyOwner:
      // The object goes at the end of the next frame, after that frame's sequences have had their
      // turn, yet "s.2" must not appear: the request alone has to keep the sequence from resuming.
      f.scene().Destroy(*f.owner);
      break;
    case Ending::DestroyParent:
      f.scene().Destroy(*f.holder);
      break;
  }
  probe::Frames(*f.engine, 1);
  // Switched on again, the ended sequence stays ended; the other object's runs on.
  if (GetParam() == Ending::DeactivateOwner || GetParam() == Ending::DeactivateParent) {
    // Done for the deactivated cases only, since a destroyed owner leaves a dangling pointer here.
    // Switching both on covers either case, as the owner also needs an active parent.
    f.owner->SetActive(true);
    f.holder->SetActive(true);
  }
  probe::Frames(*f.engine, 3);
  EXPECT_THAT(probe::Only(f.j, "s."), ElementsAre("s.1"));
  EXPECT_THAT(probe::Only(f.j, "other."), ElementsAre("other.1", "other.2", "other.3"));
  EXPECT_EQ(f.scene().Sequences().Count(), 0u);
  EXPECT_EQ(platform::FramePool::BlocksInUse(), blocks);
}

INSTANTIATE_TEST_SUITE_P(Ways, SequenceEnds,
                         testing::Values(Ending::DeactivateOwner, Ending::DeactivateParent,
                                         Ending::DestroyOwner, Ending::DestroyParent));

TEST(Sequence, AnInactiveObjectStartsNoSequence) {
  Fixture f;
  f.owner->SetActive(false);
  // A start that was accepted would write "w.start" at once, and one merely put off would show
  // within the 20 frames, about 0.33 s against a wait of 0.1 s.
  f.scene().StartSequence(Waits(&f.j, f.e(), "w", 0.1f, 1), *f.owner);
  probe::Frames(*f.engine, 20);
  EXPECT_TRUE(f.j.empty());
}

TEST(Sequence, AwaitingAChildRunsItAtOnceAndResumesWhenItEnds) {
  Fixture f;
  f.scene().StartSequence(Parent(&f.j, f.e(), 2), *f.owner);
  EXPECT_THAT(f.j, ElementsAre("parent.before", "child.start"));
  probe::Frames(*f.engine, 4);
  // The parent goes on in the same frame as the child ends.
  EXPECT_THAT(f.j, ElementsAre("parent.before", "child.start", "child.end.2", "parent.after.2",
                               "parent.end.3"));

  // A child that ends without waiting hands back at once.
  f.j.clear();
  f.scene().StartSequence(Parent(&f.j, f.e(), 0), *f.owner);
  // No frame has run since the restart, so the count is still 4 and the parent now waits at its
  // own NextFrame, with "parent.end" yet to come.
  EXPECT_THAT(f.j, ElementsAre("parent.before", "child.start", "child.end.4", "parent.after.4"));
}

TEST(Sequence, EndingAParentWhileItAwaitsAChildFreesBothFrames) {
  Fixture f;
  const size_t blocks = platform::FramePool::BlocksInUse();
  f.scene().StartSequence(Parent(&f.j, f.e(), 50), *f.owner);
  // Shows that the frames really come from the pool; otherwise the equal counts at the end would
  // prove nothing.
  EXPECT_GT(platform::FramePool::BlocksInUse(), blocks);
  probe::Frames(*f.engine, 2);
  f.owner->SetActive(false);
  // More frames than the 50 the child would wait for, so a child left running would have written
  // its end.
  probe::Frames(*f.engine, 60);
  EXPECT_THAT(f.j, ElementsAre("parent.before", "child.start"));
  EXPECT_EQ(platform::FramePool::BlocksInUse(), blocks);
}

// Hides its own object at its first step, then starts a sequence that ends at once.
Sequence HidesItselfThenStartsAnother(Journal* j, GameObject* self, GameObject* other,
                                      platform::Engine* e) {
  // Ends the very sequence that is executing this line, so its coroutine frame must stay alive
  // until the next wait.
  self->SetActive(false);
  // Started on the other object, because an inactive one starts no sequence. It also begins and
  // ends a second sequence while the first is still in its step.
  self->GetScene().StartSequence(Waits(j, e, "quick", 1, 0), *other);
  j->push_back("still running");
  co_await NextFrame{};
  j->push_back("resumed");
}

TEST(Sequence, ASequenceEndedDuringItsOwnStepFinishesThatStepSafely) {
  Fixture f;
  GameObject* other = f.scene().Find("Other");
  f.scene().StartSequence(HidesItselfThenStartsAnother(&f.j, f.owner, other, f.e()), *f.owner);
  probe::Frames(*f.engine, 3);
  EXPECT_THAT(f.j, ElementsAre("quick.start", "still running"));
  EXPECT_EQ(f.scene().Sequences().Count(), 0u);
}

TEST(Sequence, UnloadingTheSceneEndsEverySequence) {
  Fixture f;
  const size_t blocks = platform::FramePool::BlocksInUse();
  f.scene().StartSequence(Parent(&f.j, f.e(), 10), *f.owner);
  f.scene().StartSequence(Waits(&f.j, f.e(), "w", 5, 3), *f.owner);
  ASSERT_TRUE(f.engine->LoadSceneNow("Test"));
  // Checked with no frame run after the load, so unloading itself must free the waiting parent,
  // its child and the timed sequence.
  EXPECT_EQ(platform::FramePool::BlocksInUse(), blocks);
}

}  // namespace
