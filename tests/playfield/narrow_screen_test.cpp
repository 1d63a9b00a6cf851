// The level on phones of every shape: the lanes, the piece in each lane, the spawn points and the
// frame stay on the screen, and the frame follows the (fitted) field.
#include "field_fixture.h"
#include "platform/components.h"
#include "playfield/shape_spawner.h"

namespace field_tests {
namespace {

using platform::Vec2;

struct Phone {
  int w, h;
};

class NarrowScreen : public ::testing::TestWithParam<Phone> {};

TEST_P(NarrowScreen, FieldPieceAndFrameStayOnScreen) {
  const Phone& p = GetParam();
  testing_support::Harness h(ScreenOptions(p.w, p.h));
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.Load("Levels");
  h.Frames(1);
  const auto* camera = h.Get<platform::Camera>("MainCamera");
  const GameObject* field = h.Find(layout::kPlayFieldName);
  auto* controller = h.Get<player::PlayerController>("Player");
  const auto* spawner = h.Get<playfield::ShapeSpawner>("ShapeSpawner");
  ASSERT_TRUE(camera && field && controller && spawner);
  const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
  auto px = [&](Vec3 world) { return camera->WorldToScreen(world, p.w, p.h); };

  // The frame lies on the screen and its sides are the lanes' outer edges.
  const platform::Rect frame = platform::UiRect::ScreenRect(*h.Find("GameBorder"), p.w, p.h);
  const float frameLeft = frame.center.x - frame.half.x, frameRight = frame.center.x + frame.half.x;
  const float frameBottom = frame.center.y - frame.half.y, frameTop = frame.center.y + frame.half.y;
  EXPECT_GE(frameLeft, -0.5f);
  EXPECT_LE(frameRight, W + 0.5f);
  EXPECT_GE(frameBottom, -0.5f);
  EXPECT_LE(frameTop, H + 0.5f);
  const float scale = field->LocalScale().x;
  const Vec3 origin = field->WorldPosition();
  EXPECT_NEAR(frameLeft, px({origin.x - layout::kLaneOuterEdge * scale, 0, 0}).x, 1.0f);
  EXPECT_NEAR(frameRight, px({origin.x + layout::kLaneOuterEdge * scale, 0, 0}).x, 1.0f);

  // The piece, in every lane, is whole on the screen and inside the frame.
  GameObject* piece = h.Find("Player");
  const float pieceHalf = 0.5f * piece->LocalScale().x * scale;
  for (int lane = 0; lane < layout::kLanes; ++lane) {
    piece->SetLocalPosition(
        {controller->positions[static_cast<size_t>(lane)].x, layout::kPieceY, 0});
    const Vec3 c = piece->WorldPosition();
    const Vec2 lo = px({c.x - pieceHalf, c.y - pieceHalf, 0});
    const Vec2 hi = px({c.x + pieceHalf, c.y + pieceHalf, 0});
    EXPECT_GE(lo.x, frameLeft) << "lane " << lane + 1;
    EXPECT_LE(hi.x, frameRight) << "lane " << lane + 1;
    EXPECT_GE(lo.y, frameBottom) << "lane " << lane + 1;
    EXPECT_LE(hi.y, frameTop) << "lane " << lane + 1;
  }

  // Shapes start in their lanes, inside the frame's sides, wholly above the top of the screen
  // and below the lanes' top.
  const float shapeHalfPx = 0.5f * scale * H / (2 * camera->halfHeight);
  for (const Vec2 s : spawner->positions) {
    const Vec2 at = px({s.x * scale, s.y * scale, 0});
    EXPECT_GT(at.x, frameLeft);
    EXPECT_LT(at.x, frameRight);
    EXPECT_GT(at.y - shapeHalfPx, H);
    EXPECT_LT(s.y + 0.5f, layout::kLaneTopY);
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, NarrowScreen,
                         ::testing::Values(Phone{1080, 1920}, Phone{540, 960}, Phone{450, 1000},
                                           Phone{400, 1000}, Phone{390, 844}, Phone{1080, 2400},
                                           Phone{360, 900}, Phone{1200, 1920}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// A shape that nobody collects leaves through the bottom border, and only once the whole of it is
// below the screen's edge: before, the border took shapes with a quarter to a half of them still
// in view.
TEST_P(NarrowScreen, ShapesLeaveAtTheBottomOnlyOnceWhollyOutOfView) {
  const Phone& p = GetParam();
  testing_support::Harness h(ScreenOptions(p.w, p.h));
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.Load("Levels");
  h.Find("ShapeSpawner")->SetActive(false);
  h.Frames(2);
  const auto* camera = h.Get<platform::Camera>("MainCamera");
  const GameObject* field = h.Find(layout::kPlayFieldName);
  const float scale = field->LocalScale().x;
  const float viewBottom = camera->Object().WorldPosition().y - camera->halfHeight;
  for (const char* tag : {"Enemy", "Triangle", "Square", "Circle"}) {
    // In the last lane, away from the piece in the first.
    GameObject* shape = playfield::ObjectPooler::Instance.Get()->SpawnFromPool(
        tag, {layout::kLaneX[3] * scale, 0, 0}, 0);
    ASSERT_NE(shape, nullptr);
    shape->SetLocalScale({scale, scale, 1});
    for (int i = 0; i < 5 * 60 && shape->ActiveSelf(); ++i) h.Frames(1);
    ASSERT_FALSE(shape->ActiveSelf()) << tag << " never left";
    const float top = shape->WorldPosition().y + 0.5f * scale;
    EXPECT_LE(top, viewBottom) << tag << " left with " << (top - viewBottom) / scale
                               << " of its height in view";
  }
}

// Where the lanes fit, the camera keeps its view; only where even the fitted lanes would not fit
// does it show more, and then the lanes' edges are just on the screen.
TEST(NarrowScreenView, WidensOnlyWhereTheFittedLanesWouldNotFit) {
  struct Case {
    float aspect, fieldScale, halfHeight;
  };
  const float fitted = layout::kLaneOuterEdge * 0.82f;
  for (const Case& c : {Case{9.0f / 16, 1, 5}, Case{0.5f, 0.82f, 5}, Case{0.462f, 0.82f, 5},
                        Case{0.45f, 0.82f, fitted / 0.45f}, Case{0.4f, 0.82f, fitted / 0.4f},
                        Case{0.4f, 1, layout::kLaneOuterEdge / 0.4f}, Case{0, 1, 5}}) {
    EXPECT_FLOAT_EQ(layout::ViewHalfHeight(c.aspect, c.fieldScale), c.halfHeight)
        << c.aspect << " at " << c.fieldScale;
  }
}

}  // namespace
}  // namespace field_tests
