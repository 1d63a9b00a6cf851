// Fitting the play field to narrow screens: the fitter on its own, and the level scene's probes,
// which trigger it exactly where the four lanes stop fitting.
#include <memory>

#include "effects/screen_scaler.h"
#include "field_fixture.h"

namespace field_tests {
namespace {

using effects::ScreenScaler;

// A camera and one parent with children at the given world x, on a screen of w x h pixels.
// 400 x 520 makes the band's limits whole pixels: x = -1 projects to 148 = 0.37 W, x = 1 to 252.
struct FitCase {
  const char* name;
  std::vector<float> childX;
  bool fitted;
};

class Fitter : public ::testing::TestWithParam<FitCase> {
 protected:
  std::unique_ptr<platform::Engine> Run(const std::vector<float>& xs, bool withCamera = true,
                                        Vec3 scenePos = {0.5f, 0.25f, 0},
                                        Vec3 sceneScale = {1.1f, 0.9f, 1}) {
    auto engine = std::make_unique<platform::Engine>(std::make_unique<platform::MemoryMedium>(),
                                                     /*echoLog=*/false);
    engine->SetScreenSize(400, 520);
    engine->RegisterScene("Test", [=](platform::Scene& s) {
      if (withCamera) s.CreateObject("MainCamera").AddComponent<platform::Camera>();
      GameObject& parent = s.CreateObject("Parent");
      parent.SetLocalPosition(scenePos);
      parent.SetLocalScale(sceneScale);
      for (float x : xs) {
        // Children placed at world x whatever the parent's transform.
        s.CreateObject("Child", &parent).SetWorldPosition({x, 0, 0});
      }
      parent.AddComponent<ScreenScaler>();
    });
    EXPECT_TRUE(engine->LoadSceneNow("Test"));
    return engine;
  }
};

TEST_P(Fitter, FitsOnlyWhenAChildLeavesTheMiddleBand) {
  const FitCase& c = GetParam();
  const Vec3 pos{0.5f, 0.25f, 0}, scale{1.1f, 0.9f, 1};
  auto engine = Run(c.childX, true, pos, scale);
  const GameObject* parent = engine->ActiveScene()->Find("Parent");
  if (c.fitted) {
    // Absolute values, not multiplied into what the scene set.
    EXPECT_EQ(parent->WorldPosition(), (Vec3{0, -0.82f, 0}));
    EXPECT_EQ(parent->LocalScale(), (Vec3{0.82f, 0.82f, 1}));
  } else {
    EXPECT_EQ(parent->WorldPosition(), pos);
    EXPECT_EQ(parent->LocalScale(), scale);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Fitter,
                         ::testing::Values(FitCase{"NoChildren", {}, false},
                                           FitCase{"InsideTheBand", {-0.5f, 0, 0.9f}, false},
                                           FitCase{"ExactlyOnTheLeftLimit", {-1}, false},
                                           FitCase{"ExactlyOnTheRightLimit", {1}, false},
                                           FitCase{"JustLeftOfTheBand", {-1.01f}, true},
                                           FitCase{"JustRightOfTheBand", {0, 1.01f}, true},
                                           FitCase{"SeveralOutside", {-2, 3, -1.5f, 2}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fitter, WithoutACameraLogsAnErrorAndFitsNothing) {
  auto engine = Run({5}, /*withCamera=*/false);
  const GameObject* parent = engine->ActiveScene()->Find("Parent");
  EXPECT_EQ(parent->LocalScale(), (Vec3{1.1f, 0.9f, 1}));
  bool error = false;
  for (const auto& l : engine->GetLog().Lines())
    error = error || l.level == platform::LogLevel::Error;
  EXPECT_TRUE(error);
}

struct ScreenCase {
  int w, h;
  bool fitted;
};

class FieldOnScreen : public ::testing::TestWithParam<ScreenCase> {};

// The lanes span -2.8 to 2.8; the camera shows 5 * W/H on each side of the centre.
TEST_P(FieldOnScreen, IsFittedExactlyWhereTheLanesStopFitting) {
  const ScreenCase& c = GetParam();
  testing_support::Harness h(ScreenOptions(c.w, c.h));
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.Load("Levels");
  const GameObject* field = h.Find(layout::kPlayFieldName);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Tag(), playfield::kPlayableObjectsTag);
  const float halfWidth = 5.0f * static_cast<float>(c.w) / static_cast<float>(c.h);
  const float edge = layout::kLaneOuterEdge * field->LocalScale().x;
  if (c.fitted) {
    EXPECT_EQ(field->WorldPosition(), (Vec3{0, -0.82f, 0}));
    EXPECT_EQ(field->LocalScale(), (Vec3{0.82f, 0.82f, 1}));
    EXPECT_GT(layout::kLaneOuterEdge, halfWidth);  // the full layout would not have fitted
  } else {
    EXPECT_EQ(field->WorldPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(field->LocalScale(), (Vec3{1, 1, 1}));
  }
  // Either way the lanes fit the screen, and the piece stands on the bottom of the view.
  if (c.w * 100 / c.h >= 46) {
    EXPECT_LE(edge, halfWidth + 1e-4f);
  }
  const float pieceY = h.Find("Player")->WorldPosition().y;
  EXPECT_LT(pieceY, -4.0f);
  EXPECT_GT(pieceY, -5.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, FieldOnScreen,
                         ::testing::Values(ScreenCase{1080, 1920, false},  // 9:16
                                           ScreenCase{1440, 2560, false},  // 9:16
                                           ScreenCase{1200, 1920, false},  // wider
                                           ScreenCase{1080, 1929, true},   // just narrower
                                           ScreenCase{1080, 2340, true},   // 9:19.5
                                           ScreenCase{1080, 2400, true}),  // 9:20
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace field_tests
