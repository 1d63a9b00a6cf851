// The UI and the coordinate systems: the reference canvas and its scale, the camera's projection,
// presses that go to buttons rather than to the game, click handlers in their order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/components.h"
#include "platform/ui.h"
#include "probe.h"

using platform::GameObject;
using platform::Rect;
using platform::Scene;
using platform::UiRect;
using platform::Vec2;
using testing::ElementsAre;

namespace {

struct ScaleCase {
  int w, h;
  float scale;
};

class CanvasScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FitsTheReferenceCanvasInsideTheScreen) {
  EXPECT_FLOAT_EQ(UiRect::CanvasScale(GetParam().w, GetParam().h), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScale,
                         testing::Values(ScaleCase{1080, 1920, 1}, ScaleCase{540, 960, 0.5f},
                                         ScaleCase{1080, 2400, 1},  // taller phone: width rules
                                         ScaleCase{1920, 1080, 0.5625f},  // wider: height rules
                                         ScaleCase{720, 1280, 2.0f / 3}));

TEST(Canvas, ARectSitsAtItsAnchorPlusPositionInReferencePixelsScaled) {
  auto engine = probe::MakeEngine([](Scene& s) {
    GameObject& c = s.CreateObject("Canvas");
    c.AddComponent<platform::Canvas>();
    auto& panel = s.CreateObject("Panel", &c).AddComponent<UiRect>();
    panel.anchor = {0, 1};  // top left corner of the screen
    panel.position = {200, -100};
    panel.size = {400, 200};
    GameObject& child = s.CreateObject("Child", s.Find("Panel"));
    auto& r = child.AddComponent<UiRect>();
    r.anchor = {1, 0};  // the panel's bottom right corner
    r.size = {50, 20};
    child.SetLocalScale({2, 1, 1});
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  const GameObject& panel = *engine->ActiveScene()->Find("Panel");
  const GameObject& child = *engine->ActiveScene()->Find("Child");
  Rect p = UiRect::ScreenRect(panel, 540, 960);  // scale 0.5; origin bottom left, y up
  EXPECT_FLOAT_EQ(p.center.x, 100);
  EXPECT_FLOAT_EQ(p.center.y, 910);
  EXPECT_FLOAT_EQ(p.half.x, 100);
  EXPECT_FLOAT_EQ(p.half.y, 50);
  Rect c = UiRect::ScreenRect(child, 540, 960);
  EXPECT_FLOAT_EQ(c.center.x, 200);
  EXPECT_FLOAT_EQ(c.center.y, 860);
  EXPECT_FLOAT_EQ(c.half.x, 25);  // 50 reference pixels x local scale 2 x 0.5
  EXPECT_FLOAT_EQ(c.half.y, 5);
}

TEST(Camera, ProjectsWorldUnitsToPixelsWithHalfHeightFiveAtTheOrigin) {
  auto engine = probe::MakeEngine(
      [](Scene& s) { s.CreateObject("MainCamera").AddComponent<platform::Camera>(); });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  const auto& cam = *engine->ActiveScene()->FindComponent<platform::Camera>();
  // 1080 x 1920: 192 pixels per world unit, the origin at the screen's centre.
  EXPECT_EQ(cam.WorldToScreen({0, 0, 0}, 1080, 1920), Vec2(540, 960));
  EXPECT_EQ(cam.WorldToScreen({2.1f, -4.4f, 0}, 1080, 1920),
            Vec2(540 + 2.1f * 192, 960 - 4.4f * 192));
  EXPECT_EQ(cam.WorldToScreen({0, 5, 0}, 540, 960), Vec2(270, 960));  // top edge
  const platform::Vec3 back = cam.ScreenToWorld({100, 200}, 540, 960);
  EXPECT_NEAR(back.x, (100 - 270) / 96.0f, 1e-5f);
  EXPECT_NEAR(back.y, (200 - 480) / 96.0f, 1e-5f);
}

// A canvas with one button, and a recorder of the touches that reach the game.
struct Pointer {
  probe::Journal j;
  std::unique_ptr<platform::Engine> engine = probe::MakeEngine([this](Scene& s) {
    GameObject& c = s.CreateObject("Canvas");
    c.AddComponent<platform::Canvas>();
    GameObject& fade = s.CreateObject("Fade", &c);
    fade.AddComponent<platform::FadeGroup>();
    GameObject& b = s.CreateObject("Button", &fade);
    b.AddComponent<UiRect>().size = {200, 100};  // centred: pixels 440..640 x 910..1010
    auto& button = b.AddComponent<platform::Button>();
    button.BindInScene([this] { j.push_back("scene"); });
    auto& game = s.CreateObject("Game").AddComponent<probe::Recorder>(nullptr, "G");
    game.recordFrames = false;
    game.onFrame = [this](probe::Recorder& self) {
      const auto& in = self.GetEngine().Input();
      for (int i = 0; i < in.touchCount; ++i) j.push_back("touch");
    };
  });
  Pointer() { EXPECT_TRUE(engine->LoadSceneNow("Test")); }
  platform::Button& button() {
    return *engine->ActiveScene()->Find("Button")->GetComponent<platform::Button>();
  }
  void Touch(platform::TouchPhase phase, Vec2 at) {
    platform::FrameInput in;
    in.AddTouch({0, phase, at});
    engine->RunFrame(in, probe::kFrame);
  }
  void Tap(Vec2 at) {
    Touch(platform::TouchPhase::Began, at);
    Touch(platform::TouchPhase::Ended, at);
  }
};

TEST(Pointer, APressOnAnInteractableButtonClicksItAndIsNoTouchForTheGame) {
  Pointer p;
  p.Tap({540, 960});
  EXPECT_THAT(p.j, ElementsAre("scene"));
  p.j.clear();
  p.Tap({100, 100});  // beside it: the game's
  EXPECT_THAT(p.j, ElementsAre("touch", "touch"));
  // Released off the button: no click, and still not the game's.
  p.j.clear();
  p.Touch(platform::TouchPhase::Began, {540, 960});
  p.Touch(platform::TouchPhase::Ended, {100, 100});
  EXPECT_TRUE(p.j.empty());
}

TEST(Pointer, AClickThatReplacesTheSceneAtOnceLeavesThePointerWorking) {
  Pointer p;
  bool reloaded = false;
  p.button().AddListener([&] {
    if (!reloaded) {
      reloaded = true;
      p.engine->LoadSceneNow("Test");  // drops every capture while the release is handled
    }
  });
  p.Tap({540, 960});
  EXPECT_TRUE(reloaded);
  p.j.clear();
  p.Tap({540, 960});  // the new scene's button
  EXPECT_THAT(p.j, ElementsAre("scene"));
}

TEST(Pointer, ANonInteractableHiddenOrFadedOutButtonLetsThePressThrough) {
  for (int way = 0; way < 3; ++way) {
    Pointer p;
    if (way == 0) p.button().interactable = false;
    if (way == 1) p.engine->ActiveScene()->Find("Button")->SetActive(false);
    if (way == 2)
      p.engine->ActiveScene()->Find("Fade")->GetComponent<platform::FadeGroup>()->opacity = 0;
    p.Tap({540, 960});
    EXPECT_THAT(p.j, ElementsAre("touch", "touch")) << way;
  }
}

// A panel on its way in or out: seen, so it covers the game, but it takes no click.
TEST(Pointer, AButtonUnderAFadeInProgressSwallowsThePressWithoutAClick) {
  for (const float opacity : {0.01f, 0.5f, 0.99f}) {
    Pointer p;
    p.engine->ActiveScene()->Find("Fade")->GetComponent<platform::FadeGroup>()->opacity = opacity;
    p.Tap({540, 960});
    EXPECT_TRUE(p.j.empty()) << opacity;
    EXPECT_FALSE(p.button().IsPressed()) << opacity;
  }
}

TEST(Pointer, AFadeThatStartsWhileTheFingerIsDownCancelsTheClick) {
  Pointer p;
  auto* fade = p.engine->ActiveScene()->Find("Fade")->GetComponent<platform::FadeGroup>();
  p.Touch(platform::TouchPhase::Began, {540, 960});
  fade->opacity = 0.8f;  // another finger's click started a transition away
  p.Touch(platform::TouchPhase::Ended, {540, 960});
  EXPECT_TRUE(p.j.empty());
  // Fully in again: presses work as before.
  fade->opacity = 1;
  p.Tap({540, 960});
  EXPECT_THAT(p.j, ElementsAre("scene"));
}

TEST(Button, SceneHandlersRunFirstThenCodeHandlersInTheOrderAdded) {
  Pointer p;
  auto& b = p.button();
  const int first = b.AddListener([&] { p.j.push_back("code1"); });
  b.AddListener([&] { p.j.push_back("code2"); });
  // A handler that removes another during the click does not cut the click short.
  b.AddListener([&, first] { p.button().RemoveListener(first); });
  EXPECT_EQ(b.HandlerCount(), 4);
  b.Click();
  EXPECT_THAT(p.j, ElementsAre("scene", "code1", "code2"));
  p.j.clear();
  b.Click();
  EXPECT_THAT(p.j, ElementsAre("scene", "code2"));
  b.RemoveAllListeners();  // the code's handlers only
  EXPECT_EQ(b.HandlerCount(), 1);
  EXPECT_EQ(b.CodeHandlerCount(), 0);
  p.j.clear();
  b.Click();
  EXPECT_THAT(p.j, ElementsAre("scene"));
}

TEST(Widgets, SlidersAndDropdownsClampAndFireOnlyOnAChange) {
  platform::Slider s;
  std::vector<float> seen;
  s.OnValueChanged([&](float v) { seen.push_back(v); });
  s.SetValue(0.5f);
  s.SetValue(0.5f);
  s.SetValue(7);
  s.SetValueWithoutNotify(0.25f);
  EXPECT_THAT(seen, ElementsAre(0.5f, 1.0f));
  EXPECT_EQ(s.Value(), 0.25f);

  platform::Dropdown d;
  d.options = {"English", "Español"};
  std::vector<int> picked;
  d.OnValueChanged([&](int v) { picked.push_back(v); });
  d.SetValue(1);
  d.SetValue(5);
  d.SetValue(0);
  EXPECT_THAT(picked, ElementsAre(1, 0));
}

}  // namespace
