// The piece's controls: lanes by keys and taps, shapes by keys and swipes, and the powers by the
// up arrow and upward swipes; only the bought shapes are taken.
#include "playfield/field_fixture.h"

namespace field_tests {
namespace {

using platform::Key;
using platform::TouchPhase;

// Drives the piece in level 12 with made-up input and reads the outcome from the controller, the
// player and the sounds played. The helpers stack up: Tap is a Swipe of no length, Swipe is three
// calls of TouchFrame, and a TouchFrame is one engine frame. A test first calls Begin, because
// input counts only once the countdown is over, and then often PutInLane to choose its starting
// lane. The parameterised suites below derive from this fixture and add a table of cases.
class Controls : public FieldScene {
 protected:
  void Begin(const std::vector<Stored>& stored = {}) {
    Start(12, stored);
    RunCountdown();
    // Sounds() hands over what has played since its last call, so this drops the countdown's
    // sounds from later counts.
    Sounds();
  }
  void Keys(std::initializer_list<Key> keys) {
    platform::FrameInput in;
    for (Key k : keys) in.PressKey(k);
    h.Frames(1, in);
  }
  // One frame with the touch (and, when asked, a second finger resting elsewhere).
  void TouchFrame(TouchPhase phase, float x, float y, bool secondFinger = false) {
    platform::FrameInput in;
    in.AddTouch({0, phase, {x, y}});
    // The second finger neither begins nor ends, so it only raises the number of touches in the
    // frame.
    if (secondFinger) in.AddTouch({1, TouchPhase::Stationary, {100, 300}});
    h.Frames(1, in);
  }
  // A gesture needs its three phases in separate, consecutive frames; the middle one reports the
  // halfway point.
  void Swipe(float x0, float y0, float x1, float y1, bool secondFinger = false) {
    TouchFrame(TouchPhase::Began, x0, y0, secondFinger);
    TouchFrame(TouchPhase::Moved, (x0 + x1) / 2, (y0 + y1) / 2, secondFinger);
    TouchFrame(TouchPhase::Ended, x1, y1, secondFinger);
  }
  void Tap(float x, float y = 900) { Swipe(x, y, x, y); }
  float W() { return static_cast<float>(h.engine().ScreenWidth()); }
  int Lane() { return pc().positionIndex; }
  // Sets the index and the place together so that the two agree, and bypasses the input, so no
  // move sound is played.
  void PutInLane(int lane) {
    pc().positionIndex = lane;
    pc().MoveToPosition(pc().positions[static_cast<size_t>(lane)]);
  }
  std::string Sprite() { return piece().GetComponent<platform::SpriteRenderer>()->sprite; }
};

TEST_F(Controls, ArrowsMoveBetweenTheLanesWithTheMoveSound) {
  Begin();
  EXPECT_EQ(Lane(), 0);
  EXPECT_FLOAT_EQ(piece().LocalPosition().x, -2.1f);
  EXPECT_FLOAT_EQ(piece().LocalPosition().y, -4.4f);
  // The lanes are 1.4 apart, starting from -2.1; lane 0 was checked above, hence the index lane -
  // 1.
  const float xs[] = {-0.7f, 0.7f, 2.1f};
  for (int lane = 1; lane <= 3; ++lane) {
    h.Key(Key::Right);
    EXPECT_EQ(Lane(), lane);
    EXPECT_FLOAT_EQ(piece().LocalPosition().x, xs[lane - 1]);
  }
  EXPECT_EQ(Count(Sounds(), art::clip::kMove), 3);
  h.Key(Key::Right);  // the last lane
  EXPECT_EQ(Lane(), 3);
  // The previous count emptied the list, so this covers only the press in the last lane: a refused
  // move is silent.
  EXPECT_EQ(Count(Sounds(), art::clip::kMove), 0);
  h.Key(Key::Left);
  EXPECT_EQ(Lane(), 2);
}

struct KeyCase {
  const char* name;
  int lane;
  // Pressed together in one frame. Their order in the list does not matter: MoveBeforeSwitch lists
  // D first, yet Right acts.
  std::vector<Key> keys;
  int lane_after;
  PlayerShape shape_after;
};

class KeyOrder : public Controls, public ::testing::WithParamInterface<KeyCase> {};

// The first row whose key is down and whose condition holds acts; one action per frame.
TEST_P(KeyOrder, TheFirstPassingTestActsAlone) {
  const KeyCase& c = GetParam();
  // With both shapes bought, D leads from the triangle to the square and A to the circle, so the
  // resulting shape tells which key acted.
  Begin({{keys::kUnlockSquareShapeUnlocked, 1}, {keys::kUnlockCircleShapeUnlocked, 1}});
  PutInLane(c.lane);
  platform::FrameInput in;
  for (Key k : c.keys) in.PressKey(k);
  h.Frames(1, in);
  EXPECT_EQ(Lane(), c.lane_after);
  EXPECT_EQ(player().currentShape, c.shape_after);
}

// A key whose condition fails does not use up the frame. In lane 3 Right cannot move, so Left acts
// and the piece ends in lane 2; in lane 0 Left cannot move, so D switches to the square.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyOrder,
    ::testing::Values(
        KeyCase{"RightBeforeLeft", 1, {Key::Right, Key::Left}, 2, PlayerShape::Triangle},
        KeyCase{"RightInLastLaneLetsLeftAct", 3, {Key::Right, Key::Left}, 2, PlayerShape::Triangle},
        KeyCase{"LeftInFirstLaneLetsDAct", 0, {Key::Left, Key::D}, 0, PlayerShape::Square},
        KeyCase{"MoveBeforeSwitch", 1, {Key::D, Key::Right}, 2, PlayerShape::Triangle},
        KeyCase{"ABeforeD", 1, {Key::A, Key::D}, 1, PlayerShape::Circle},
        KeyCase{"DNext", 1, {Key::D}, 1, PlayerShape::Square},
        KeyCase{"APrevious", 1, {Key::A}, 1, PlayerShape::Circle}),
    [](const auto& info) { return std::string(info.param.name); });

// The middle belongs to neither half: at x 540 the piece stays in lane 1, while 539 moves it left
// and 541 right.
TEST_F(Controls, TapsOnTheHalvesMoveSilently) {
  Begin();
  const struct {
    const char* name;
    int lane;
    float x;
    int after;
  } cases[] = {{"LeftHalfInFirstLane", 0, 100, 0},  {"RightHalf", 0, 900, 1},
               {"ExactMiddle", 1, 540, 1},          {"LeftHalf", 2, 539, 1},
               {"RightHalfInLastLane", 3, 1000, 3}, {"RightOfMiddle", 2, 541, 3}};
  for (const auto& c : cases) {
    // Sets the lane anew for each case, so no case depends on where the one before it ended.
    PutInLane(c.lane);
    Tap(c.x);
    EXPECT_EQ(Lane(), c.after) << c.name;
  }
  EXPECT_EQ(Count(Sounds(), art::clip::kMove), 0);
}

struct SwipeCase {
  const char* name;
  float dx, dy;  // in units of dragDistance
  int lane_after;
  PlayerShape shape_after;
  bool shot;
};

class Swipes : public Controls, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, ActByTheirLongerAxis) {
  const SwipeCase& c = GetParam();
  // Only the circle is bought, so a switch in either direction lands on it. Level 1 of the
  // shooting power gives the two bullets counted below.
  Begin({{keys::kUnlockCircleShapeUnlocked, 1}, {keys::kTriangleShootingPowerUpgradeLevel, 1}});
  // Lane 1 has room on both sides, so a swipe wrongly taken for a tap would show as a change of
  // lane.
  PutInLane(1);
  const float d = pc().dragDistance;
  ASSERT_FLOAT_EQ(d, 96);          // 5 % of 1920
  const float x0 = 700, y0 = 900;  // right of the middle: a tap here moves right
  // A positive dy is upward. For example, dx 2 and dy 0.5 give a swipe of 192 by 48 pixels, which
  // is longer sideways and so switches the shape.
  Swipe(x0, y0, x0 + c.dx * d, y0 + c.dy * d);
  EXPECT_EQ(Lane(), c.lane_after);
  EXPECT_EQ(player().currentShape, c.shape_after);
  // The count is of bullets left: a shot takes it from 2 to 1.
  EXPECT_EQ(pc().totalBullets, c.shot ? 1 : 2);
}

// The limit must be exceeded: 1.01 times 96 is 96.96 pixels and makes a swipe, exactly 96 does
// not. On a tie between the axes, 144 by 144 pixels, the vertical one wins and the power is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, Swipes,
    ::testing::Values(
        SwipeCase{"RightSwitchesToTheNext", 2, 0.5f, 1, PlayerShape::Circle, false},
        SwipeCase{"LeftSwitchesToThePrevious", -2, 0.5f, 1, PlayerShape::Circle, false},
        SwipeCase{"UpUsesThePower", 0.5f, 2, 1, PlayerShape::Triangle, true},
        SwipeCase{"DownDoesNothing", 0.5f, -2, 1, PlayerShape::Triangle, false},
        SwipeCase{"DiagonalCountsAsVertical", 1.5f, 1.5f, 1, PlayerShape::Triangle, true},
        // Exactly dragDistance is a tap: on the right half it moves right.
        SwipeCase{"ExactlyDragDistanceIsATap", 1, 1, 2, PlayerShape::Triangle, false},
        SwipeCase{"JustOverDragDistanceIsASwipe", 1.01f, 0, 1, PlayerShape::Circle, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, TwoFingersAreIgnored) {
  // The square is bought so that the second gesture, 400 pixels to the right, would switch to it
  // if it were accepted; the first would move the piece to lane 2.
  Begin({{keys::kUnlockSquareShapeUnlocked, 1}});
  PutInLane(1);
  Swipe(900, 900, 900, 900, /*secondFinger=*/true);
  Swipe(500, 900, 900, 900, /*secondFinger=*/true);
  EXPECT_EQ(Lane(), 1);
  EXPECT_EQ(player().currentShape, PlayerShape::Triangle);
  // A touch that ends while a second finger is down is ignored too.
  TouchFrame(TouchPhase::Began, 900, 900);
  TouchFrame(TouchPhase::Ended, 900, 900, /*secondFinger=*/true);
  EXPECT_EQ(Lane(), 1);
}

TEST_F(Controls, NoInputBeforeGoOrWhilePaused) {
  // Start is used instead of Begin, which would run the countdown to its end.
  Start(12);
  h.Frames(30);  // counting down
  h.Key(Key::Right);
  Tap(900);
  EXPECT_EQ(Lane(), 0);
  RunCountdown();
  gm().isPaused = true;
  h.Key(Key::Right);
  // Also shows that the key and the tap from the countdown were dropped, not kept for later.
  EXPECT_EQ(Lane(), 0);
  gm().isPaused = false;
  // The same key works once the pause is lifted, so it was the pause that held it back.
  h.Key(Key::Right);
  EXPECT_EQ(Lane(), 1);
}

struct DragCase {
  int screenH;
  float drag;
};

class DragDistance : public ::testing::TestWithParam<DragCase> {};

// The fraction is cut off, not rounded: 5 % of 1999 is 99.95 and gives 99. Each case builds its
// own harness because the screen height is set when the harness is made.
TEST_P(DragDistance, IsFivePercentOfTheScreenHeightInWholePixels) {
  testing_support::Harness h(ScreenOptions(1080, GetParam().screenH));
  h.Load("Levels");
  EXPECT_FLOAT_EQ(h.Get<PlayerController>("Player")->dragDistance, GetParam().drag);
}

INSTANTIATE_TEST_SUITE_P(Heights, DragDistance,
                         ::testing::Values(DragCase{1920, 96}, DragCase{1000, 50},
                                           DragCase{1999, 99}));

struct SwitchCase {
  const char* name;
  bool square, circle;
  std::vector<Key> keys;
  // Must be as long as keys, since both are read with the same index.
  std::vector<PlayerShape> shapes;  // after each key
};

class Switching : public Controls, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switching, CyclesThroughTheBoughtShapesOnly) {
  const SwitchCase& c = GetParam();
  Begin({{keys::kUnlockSquareShapeUnlocked, c.square ? 1 : 0},
         {keys::kUnlockCircleShapeUnlocked, c.circle ? 1 : 0}});
  for (size_t i = 0; i < c.keys.size(); ++i) {
    // Kept to tell a real switch from a press that changes nothing; only the former may play the
    // switch sound.
    const PlayerShape before = player().currentShape;
    h.Key(c.keys[i]);
    EXPECT_EQ(player().currentShape, c.shapes[i]) << i;
    EXPECT_EQ(Count(Sounds(), art::clip::kSwitch), before != c.shapes[i] ? 1 : 0) << i;
    // The sprite of the new shape, index 0: no power bought.
    const char* const* sprites = c.shapes[i] == PlayerShape::Triangle ? art::sprite::kTriangle
                                 : c.shapes[i] == PlayerShape::Square ? art::sprite::kSquare
                                                                      : art::sprite::kCircle;
    EXPECT_EQ(Sprite(), sprites[0]) << i;
  }
}

// Shapes not bought are stepped over and the cycle wraps at both ends. In SkipsTheSquare, D goes
// from triangle to circle, D again wraps to the triangle, and A goes back to the circle. With the
// triangle alone, each press leaves it in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, Switching,
    ::testing::Values(SwitchCase{"TriangleOnly",
                                 false,
                                 false,
                                 {Key::A, Key::D},
                                 {PlayerShape::Triangle, PlayerShape::Triangle}},
                      SwitchCase{"SkipsTheSquare",
                                 false,
                                 true,
                                 {Key::D, Key::D, Key::A},
                                 {PlayerShape::Circle, PlayerShape::Triangle, PlayerShape::Circle}},
                      SwitchCase{"AllThree",
                                 true,
                                 true,
                                 {Key::D, Key::D, Key::D, Key::A},
                                 {PlayerShape::Square, PlayerShape::Circle, PlayerShape::Triangle,
                                  PlayerShape::Circle}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, APurchaseCountsFromTheNextSwitch) {
  Begin();
  h.Key(Key::D);
  EXPECT_EQ(player().currentShape, PlayerShape::Triangle);
  // Written to the store in the middle of the level, without a reload: the next press must already
  // find the square.
  h.store().SetInt(keys::kUnlockSquareShapeUnlocked, 1);
  h.Key(Key::D);
  EXPECT_EQ(player().currentShape, PlayerShape::Square);
}

}  // namespace
}  // namespace field_tests
