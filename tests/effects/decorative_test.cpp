// The decorative animations: recipe draws, the three faders' rhythms, the rotating image, and
// their place in the "Menu" scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "effects/background_animation.h"
#include "effects/image_blue_fader.h"
#include "effects/image_green_fader.h"
#include "effects/image_yellow_fader.h"
#include "effects/rotate_ui_image.h"
#include "platform/components.h"
#include "support/harness.h"

namespace {

using platform::GameObject;
using platform::Scene;
using testing_support::Harness;

// A harness with a one-off scene built by the test.
class EffectsScene {
 public:
  // The scene has to be registered before Load, which finds it by name. `build` is moved into the
  // engine and can outlive the constructor's arguments, so the derived scenes capture what they
  // need by value.
  explicit EffectsScene(std::function<void(Scene&)> build) {
    h.engine().RegisterScene("EffectsTest", std::move(build));
    h.Load("EffectsTest");
  }
  Harness h;
};

// The rectangle matters to RotateUiImage, which logs and leaves the rotation alone on an object
// that lacks one.
GameObject& UiObject(Scene& s, const std::string& name) {
  GameObject& o = s.CreateObject(name);
  o.AddComponent<platform::UiRect>();
  return o;
}

// Ten entries, ten distinct values, a smallest of 1 and a largest of 10 leave room for nothing but
// 1 to 10 once each; a repeated number would shrink the set to nine. The size tests come first, so
// an empty recipe returns false before `begin()` is dereferenced.
bool IsPermutationOfOneToTen(const std::vector<int>& recipe) {
  std::set<int> seen(recipe.begin(), recipe.end());
  return recipe.size() == 10 && seen.size() == 10 && *seen.begin() == 1 && *seen.rbegin() == 10;
}

TEST(BackgroundAnimation, RecipesAreTheFiveFixedOrderings) {
  const effects::BackgroundAnimation b;
  const std::vector<std::vector<int>> expected = {{10, 3, 8, 7, 6, 5, 4, 9, 2, 1},
                                                  {8, 6, 4, 2, 1, 3, 5, 7, 10, 9},
                                                  {9, 7, 5, 3, 2, 1, 10, 8, 6, 4},
                                                  {7, 9, 3, 5, 10, 8, 6, 1, 4, 2},
                                                  {1, 2, 7, 4, 5, 6, 3, 10, 9, 8}};
  // Recipe numbers start at 1 while the expected table starts at 0, hence the `r - 1`.
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(b.Recipe(r), expected[static_cast<size_t>(r - 1)]) << r;
    EXPECT_TRUE(IsPermutationOfOneToTen(b.Recipe(r))) << r;
  }
}

TEST(BackgroundAnimation, TenObjectsOnTheSameRecipeGetOneToTenOnceEach) {
  // Overwriting the recipe fields takes chance out of the test: whichever recipe an object draws,
  // it reads element `position` of the same list. Ten different positions then have to give ten
  // different numbers.
  EffectsScene e([](Scene& s) {
    for (int i = 0; i < 10; ++i) {
      GameObject& o = s.CreateObject("Background" + std::to_string(i));
      o.AddComponent<platform::Animator>();
      auto& b = o.AddComponent<effects::BackgroundAnimation>();
      b.position = i;
      // Every draw lands on the same recipe.
      b.recipe1 = b.recipe2 = b.recipe4 = b.recipe5 = b.recipe3;
    }
  });
  std::set<int> numbers;
  for (int i = 0; i < 10; ++i) {
    auto* b = e.h.Get<effects::BackgroundAnimation>("Background" + std::to_string(i));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->animationType, b->recipe3[static_cast<size_t>(i)]);
    EXPECT_EQ(b->anim, b->Object().GetComponent<platform::Animator>());
    EXPECT_EQ(b->anim->GetInteger("animation"), b->animationType);
    numbers.insert(b->animationType);
  }
  EXPECT_EQ(numbers.size(), 10u);
}

TEST(BackgroundAnimation, EachObjectDrawsOneOfTheFiveRecipes) {
  // At position 0 the five recipes start with five different numbers, so the number shows the draw.
  constexpr int kObjects = 200;
  // If the draws are even, the chance that 200 objects all miss a given recipe is 0.8 to the power
  // 200, about 4e-20, so a random failure is not a concern. The lambda can read kObjects without
  // capturing it because it is a constant expression.
  EffectsScene e([](Scene& s) {
    for (int i = 0; i < kObjects; ++i) {
      GameObject& o = s.CreateObject("Background" + std::to_string(i));
      o.AddComponent<platform::Animator>();
      o.AddComponent<effects::BackgroundAnimation>().position = 0;
    }
  });
  std::set<int> drawn;
  for (int i = 0; i < kObjects; ++i) {
    drawn.insert(
        e.h.Get<effects::BackgroundAnimation>("Background" + std::to_string(i))->animationType);
  }
  EXPECT_EQ(drawn, (std::set<int>{10, 8, 9, 7, 1}));
}

// The positions -1 and 10 lie just outside the valid indexes 0 to 9 on either side.
TEST(BackgroundAnimation, BadPositionOrNoAnimatorIsLoggedAndSetsNothing) {
  EffectsScene e([](Scene& s) {
    for (int position : {-1, 10}) {
      GameObject& o = s.CreateObject("Out" + std::to_string(position));
      o.AddComponent<platform::Animator>();
      o.AddComponent<effects::BackgroundAnimation>().position = position;
    }
    // Position 3 is valid, so the missing Animator is the one reason left for this object's error.
    s.CreateObject("NoAnimator").AddComponent<effects::BackgroundAnimation>().position = 3;
  });
  for (const char* name : {"Out-1", "Out10"}) {
    EXPECT_FALSE(e.h.Get<platform::Animator>(name)->HasInteger("animation")) << name;
  }
  int errors = 0;
  for (const auto& line : e.h.engine().GetLog().Lines()) {
    if (line.level == platform::LogLevel::Error &&
        line.text.find("BackgroundAnimation") != std::string::npos) {
      ++errors;
    }
  }
  // Two errors come from the bad positions and one from the missing Animator.
  EXPECT_EQ(errors, 3);
}

// One fader on an image whose colour the scene set.
template <class Fader>
class FaderScene : public EffectsScene {
 public:
  // The image is added before the fader because the fader is handed its address, which must stay
  // valid when the second component joins the object. With `withImage` false the Image still
  // exists, so Color() keeps working, but the fader gets a null pointer.
  explicit FaderScene(float startAlpha, bool withImage = true)
      : EffectsScene([startAlpha, withImage](Scene& s) {
          GameObject& o = UiObject(s, "Fader");
          auto& img = o.AddComponent<platform::Image>();
          img.color = {0.2f, 0.4f, 0.6f, startAlpha};
          o.AddComponent<Fader>().image = withImage ? &img : nullptr;
        }) {}
  platform::Color Color() { return h.Get<platform::Image>("Fader")->color; }
  float Alpha() { return Color().a; }
  // Runs up to `t` seconds after the scene start.
  void RunTo(double t) {
    // Frames are counted as 1/60 s each. The small margin absorbs rounding in the running sum:
    // after 120 frames it may lie a hair under 2.0, and without the margin a 121st frame would
    // run.
    while (ran_ + 1e-9 < t) {
      h.Frames(1);
      ran_ += 1.0 / 60.0;
    }
  }

 private:
  // Carries over between RunTo calls, so times are measured from the scene start and a time
  // already passed runs no frames. Frames stepped directly through `h` are not counted here.
  double ran_ = 0;
};

// (seconds after the start, alpha, tolerance)
struct AlphaAt {
  double t;
  float alpha;
  float tolerance;
};

// The points must be in ascending time, since one scene is run forward through them all. Red,
// green and blue are checked at every point because a fader may change nothing but alpha.
template <class Fader>
void ExpectRhythm(float startAlpha, const std::vector<AlphaAt>& points) {
  FaderScene<Fader> f(startAlpha);
  for (const AlphaAt& p : points) {
    f.RunTo(p.t);
    EXPECT_NEAR(f.Alpha(), p.alpha, p.tolerance) << "at " << p.t << " s";
    const platform::Color c = f.Color();
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
  }
}

// For the stretches where alpha stands still. Their sample times keep at least 0.05 s, three
// frames, away from the end of a fade.
constexpr float kExact = 1e-5f;
// One frame moves such a fade by 1/120, about 0.008, so this allows a little over three frames of
// lag.
constexpr float kNear = 0.03f;  // a frame or two of a 2-second fade

// The points describe a seven-second cycle: wait 1 s, fade in for 2, hold for 2, fade out for 2.
// The second wait therefore begins at 7 s, and the sample at 9.0 s is halfway up the second fade
// in.
TEST(ImageFaders, GreenHoldsFadesInAtOneAndIsGoneAtSeven) {
  ExpectRhythm<effects::ImageGreenFader>(0, {{0.9, 0, kExact},
                                             {2.0, 0.5f, kNear},
                                             {3.05, 1, kExact},
                                             {4.95, 1, kExact},
                                             {6.0, 0.5f, kNear},
                                             {7.05, 0, kExact},
                                             {7.95, 0, kExact},
                                             {9.0, 0.5f, kNear},
                                             {10.05, 1, kExact}});
}

// The first fade in starts from the alpha the scene set, not from zero: halfway, at 4.0 s, it is
// 0.3 + 0.7 * 0.5 = 0.65. Later cycles start from 0, where the fade out ended.
TEST(ImageFaders, YellowWaitsThreeSecondsInANineSecondCycle) {
  ExpectRhythm<effects::ImageYellowFader>(0.3f, {{2.9, 0.3f, kExact},
                                                 {4.0, 0.65f, kNear},
                                                 {5.05, 1, kExact},
                                                 {6.95, 1, kExact},
                                                 {8.0, 0.5f, kNear},
                                                 {9.05, 0, kExact},
                                                 {11.95, 0, kExact},
                                                 {14.05, 1, kExact}});
}

// Full alpha lasts just an instant, at 10 s and 20 s, because the next fade out follows at once.
// Those peaks therefore need the looser tolerance.
TEST(ImageFaders, BlueHidesForSixSecondsAndShowsOnlyAtTheCycleEnd) {
  ExpectRhythm<effects::ImageBlueFader>(1, {{1.0, 0.5f, kNear},
                                            {2.05, 0, kExact},
                                            {7.95, 0, kExact},
                                            {9.0, 0.5f, kNear},
                                            {10.0, 1, kNear},
                                            {11.0, 0.5f, kNear},
                                            {12.05, 0, kExact},
                                            {17.95, 0, kExact},
                                            {20.0, 1, kNear}});
}

// Unfrozen, five more seconds would bring the fader to 7 s, where its alpha is 0 instead of about
// 0.5.
TEST(ImageFaders, FreezeWhenTimeStands) {
  FaderScene<effects::ImageGreenFader> f(0);
  f.RunTo(2.0);
  const float alpha = f.Alpha();
  f.h.engine().Time().timeScale = 0;
  f.h.Seconds(5);
  EXPECT_FLOAT_EQ(f.Alpha(), alpha);
}

// The frame after hiding lets any last step happen before alpha is recorded. A fader that had
// merely paused would be at or near full alpha by 12 s, so an unchanged value shows that
// reactivation does not resume it.
TEST(ImageFaders, StopForGoodWhenTheirObjectIsHidden) {
  FaderScene<effects::ImageGreenFader> f(0);
  f.RunTo(2.0);
  f.h.Find("Fader")->SetActive(false);
  f.h.Frames(1);
  const float alpha = f.Alpha();
  f.h.Find("Fader")->SetActive(true);
  f.RunTo(12.0);
  EXPECT_FLOAT_EQ(f.Alpha(), alpha);
}

TEST(ImageFaders, WithoutAnImageTheSequenceEndsWithOneError) {
  FaderScene<effects::ImageBlueFader> f(1, /*withImage=*/false);
  // Thirty seconds cover three of this fader's ten-second cycles, so an error repeated per cycle
  // or per frame would push the count above one.
  f.RunTo(30);
  int errors = 0;
  for (const auto& line : f.h.engine().GetLog().Lines()) {
    if (line.level == platform::LogLevel::Error) ++errors;
  }
  EXPECT_EQ(errors, 1);
}

class RotateScene : public EffectsScene {
 public:
  explicit RotateScene(float speed, bool withRect = true)
      : EffectsScene([speed, withRect](Scene& s) {
          GameObject& o = withRect ? UiObject(s, "Rotor") : s.CreateObject("Rotor");
          auto& r = o.AddComponent<effects::RotateUiImage>();
          // A speed of 0 means "keep the component's own default", which is how the first test
          // below gets to see it.
          if (speed != 0) r.rotationSpeed = speed;
        }) {}
  float Rotation() { return h.Find("Rotor")->Rotation(); }
};

TEST(RotateUiImage, TurnsTenDegreesPerSecondByDefault) {
  RotateScene r(0);
  EXPECT_FLOAT_EQ(r.h.Get<effects::RotateUiImage>("Rotor")->rotationSpeed, 10.0f);
  r.h.Seconds(1);
  EXPECT_NEAR(r.Rotation(), 10.0f, 0.01f);
  r.h.Seconds(35);  // one whole turn in 36 s
  // After a whole turn the angle may read slightly below 360 or slightly above 0. Taking the
  // shorter way round treats both alike: 359.98 gives a distance of 0.02.
  const float turned = std::fmod(r.Rotation() + 360.0f, 360.0f);
  EXPECT_NEAR(std::min(turned, 360.0f - turned), 0.0f, 0.05f);
}

// The last step adds -20 * 0.5 * 1 s = -10 degrees to the -20 already turned, giving -30.
TEST(RotateUiImage, TheSignSetsTheDirectionAndScaledTimeTheSpeed) {
  RotateScene r(-20);
  r.h.Seconds(1);
  EXPECT_NEAR(r.Rotation(), -20.0f, 0.01f);
  r.h.engine().Time().timeScale = 0;
  r.h.Seconds(2);
  EXPECT_NEAR(r.Rotation(), -20.0f, 0.01f);
  r.h.engine().Time().timeScale = 0.5f;
  r.h.Seconds(1);
  EXPECT_NEAR(r.Rotation(), -30.0f, 0.01f);
}

TEST(RotateUiImage, WithoutAUiTransformNothingTurns) {
  RotateScene r(10, /*withRect=*/false);
  r.h.Seconds(1);
  EXPECT_FLOAT_EQ(r.Rotation(), 0.0f);
  EXPECT_TRUE(r.h.engine().GetLog().Contains("RotateUiImage"));
}

// Positions must all differ, but the animation numbers are checked for range alone: every object
// draws its own recipe, so two of them may end up with the same number.
TEST(MenuDecorations, TenAnimationsFadersAndARotatingImage) {
  Harness h;
  h.Load("Menu");
  std::set<int> positions;
  for (int i = 1; i <= 10; ++i) {
    const std::string name = "BackgroundAnimation" + std::to_string(i);
    auto* b = h.Get<effects::BackgroundAnimation>(name);
    ASSERT_NE(b, nullptr) << name;
    positions.insert(b->position);
    EXPECT_GE(b->animationType, 1);
    EXPECT_LE(b->animationType, 10);
    EXPECT_EQ(h.Get<platform::Animator>(name)->GetInteger("animation"), b->animationType);
  }
  EXPECT_EQ(positions, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_NE(h.Get<effects::ImageBlueFader>("ImageBlueFader"), nullptr);
  EXPECT_NE(h.Get<effects::ImageGreenFader>("ImageGreenFader"), nullptr);
  EXPECT_NE(h.Get<effects::ImageYellowFader>("ImageYellowFader"), nullptr);
  ASSERT_NE(h.Get<effects::RotateUiImage>("RotateUiImage"), nullptr);
  // They keep running whichever panel is shown.
  h.Get<platform::Button>("MenuToMarketButton")->Click();
  // Just past 3 s the green fader has finished its first fade in, and the image has turned 10 *
  // 3.05 = 30.5 degrees. The 0.3 tolerance is a little under two frames of turning.
  h.Seconds(3.05);
  EXPECT_FLOAT_EQ(h.Get<platform::Image>("ImageGreenFader")->color.a, 1.0f);
  EXPECT_NEAR(h.Find("RotateUiImage")->Rotation(), 30.5f, 0.3f);
}

}  // namespace
