// Trigger contacts: begin once per overlap on both objects, again only after a separation, none
// for a switched-off shape or a hidden object, layers and masks; the overlap tests themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/components.h"
#include "probe.h"

using platform::ContactShape;
using platform::GameObject;
using platform::Scene;
using platform::Vec3;
using probe::Journal;
using probe::Recorder;
using testing::ElementsAre;

namespace {

// Two objects with shapes: "A" at the origin, "B" placed by the test; one step per frame.
struct Pair {
  // Both recorders write here through its address, so a Pair must stay where it was built. It is
  // declared before the engine and so is destroyed after it, which keeps the log alive while the
  // scene is torn down.
  Journal j;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  std::unique_ptr<platform::Engine> engine;

  // With the default shapes, a box of half size 0.5 and a circle of radius 0.5, the two overlap on
  // the x axis while B is less than 1 away from A.
  explicit Pair(ContactShape sa = ContactShape::MakeBox({0.5f, 0.5f}),
                ContactShape sb = ContactShape::MakeCircle(0.5f)) {
    engine = probe::MakeEngine([&, sa, sb](Scene& s) {
      a = &s.CreateObject("A");
      a->AddComponent<ContactShape>(sa);
      // Keeps the per-frame calls out of the journal, which would otherwise grow with each step.
      a->AddComponent<Recorder>(&j, "A").recordFrames = false;
      b = &s.CreateObject("B");
      b->AddComponent<ContactShape>(sb);
      b->AddComponent<Recorder>(&j, "B").recordFrames = false;
      // Five units away, so nothing touches until a test moves B.
      b->SetLocalPosition({5, 0, 0});
    });
    EXPECT_TRUE(engine->LoadSceneNow("Test"));
  }
  // Each frame lasts exactly one physics step, so n is also the number of times the contacts are
  // worked out.
  void Step(int n = 1) { probe::Frames(*engine, n, platform::Engine::kPhysicsStep); }
  ContactShape& ShapeA() { return *a->GetComponent<ContactShape>(); }
  ContactShape& ShapeB() { return *b->GetComponent<ContactShape>(); }
  // Returns a filtered copy in the order of the calls. The journal also holds other callbacks,
  // such as those of start-up, which the tests do not want to list.
  Journal Contacts() const {
    Journal out;
    for (const auto& s : j) {
      if (s.find("OnContactBegin") != std::string::npos) out.push_back(s);
    }
    return out;
  }
};

TEST(Contacts, BeginOnceOnBothObjectsAndAgainOnlyAfterASeparation) {
  Pair p;
  p.b->SetLocalPosition({0.8f, 0, 0});
  // Five steps of the same overlap must give one begin for each object, so a pair already touching
  // is remembered from step to step.
  p.Step(5);
  EXPECT_THAT(p.Contacts(), ElementsAre("A.OnContactBegin(B)", "B.OnContactBegin(A)"));
  p.j.clear();
  p.b->SetLocalPosition({3, 0, 0});
  // The separation has to be seen by a step. Moving B away and back between two steps would look
  // like one unbroken overlap.
  p.Step();
  p.b->SetLocalPosition({0.5f, 0.2f, 0});
  p.Step(3);
  EXPECT_THAT(p.Contacts(), ElementsAre("A.OnContactBegin(B)", "B.OnContactBegin(A)"));
}

TEST(Contacts, AMovingBodyBeginsItsContactInTheStepItArrives) {
  Pair p;
  // Starting at 5.1 keeps B off the exact edge: after 20 steps it is at 1.1, after 21 at 0.9. From
  // 5.0 it would land on 1.0, where rounding decides.
  p.b->SetLocalPosition({5.1f, 0, 0});
  p.b->AddComponent<platform::Body>().velocity = {-10, 0};  // 0.2 per step
  // B's left edge passes A's right edge (x = 0.5) once B is below x = 1.0: at step 21.
  int steps = 0;
  // The limit of 100 ends the loop if the contact never comes, and the count below then fails.
  while (p.Contacts().empty() && steps < 100) {
    p.Step();
    ++steps;
  }
  EXPECT_EQ(steps, 21);
  EXPECT_LT(p.b->WorldPosition().x, 1.0f);
}

// NaN in either coordinate, of the box or of the circle. A box whose y is NaN once met a circle
// in its column: the clamp to its edges gave the circle's own y back.
TEST(Contacts, AShapeAtNoPositionTouchesNothingAndLeavesTheOthersWorking) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    Vec3 a, b;
    const char* contact;
  };
  const Case cases[] = {{"circle at no x", {0, 0, 0}, {nan, 0, 0}, "A.OnContactBegin(C)"},
                        {"circle at no y", {0, 0, 0}, {0, nan, 0}, "A.OnContactBegin(C)"},
                        {"box at no y", {0, nan, 0}, {0, 0, 0}, "B.OnContactBegin(C)"}};
  for (const Case& k : cases) {
    Pair p;
    p.a->SetLocalPosition(k.a);
    p.b->SetLocalPosition(k.b);
    // C overlaps whichever of the two shapes is still at the origin, so it shows that the finder
    // goes on working beside the NaN. It has no recorder, hence a single line for each contact.
    GameObject& c = p.engine->ActiveScene()->CreateObject("C");
    c.AddComponent<ContactShape>(ContactShape::MakeBox({0.5f, 0.5f}));
    c.SetLocalPosition({0.5f, 0.5f, 0});
    p.Step(2);
    EXPECT_THAT(p.Contacts(), ElementsAre(k.contact)) << k.what;
  }
}

// Many shapes in one step: the pairs begin in creation order, whatever their positions.
TEST(Contacts, SeveralNewPairsBeginInCreationOrder) {
  Journal j;
  auto engine = probe::MakeEngine([&](Scene& s) {
    // The gaps of 0.4 are smaller than the boxes' joint width of 0.6, so the pairs are 0 with 3, 1
    // with 4 and 2 with 5. Sorted by x, the pair at -3 would come first; creation order puts the
    // pair at 3 first.
    const float xs[] = {3, -3, 0, 2.6f, -2.6f, 0.4f};
    for (int i = 0; i < 6; ++i) {
      GameObject& o = s.CreateObject("S" + std::to_string(i));
      o.SetLocalPosition({xs[i], 0, 0});
      o.AddComponent<ContactShape>(ContactShape::MakeBox({0.3f, 0.3f}));
      o.AddComponent<Recorder>(&j, "S" + std::to_string(i)).recordFrames = false;
    }
  });
  ASSERT_TRUE(engine->LoadSceneNow("Test"));
  // The whole journal is compared here, not the filtered copy, so the entries made while loading
  // have to go.
  j.clear();
  probe::Frames(*engine, 1, platform::Engine::kPhysicsStep);
  EXPECT_THAT(
      j, ElementsAre("S0.OnContactBegin(S3)", "S3.OnContactBegin(S0)", "S1.OnContactBegin(S4)",
                     "S4.OnContactBegin(S1)", "S2.OnContactBegin(S5)", "S5.OnContactBegin(S2)"));
}

enum class Off { ShapeSwitchedOff, ObjectHidden, ParentHidden };

class ContactsOff : public testing::TestWithParam<Off> {};

TEST_P(ContactsOff, NoneWhileOffAndABeginWhenSwitchedBackOnInside) {
  Pair p;
  GameObject* parent = &p.engine->ActiveScene()->CreateObject("Parent");
  p.b->SetParent(parent);
  // Switches B off or on in the way the parameter names. Hiding the parent leaves B's own flags
  // alone, so it checks that the finder looks at the whole chain of parents.
  auto set = [&](bool on) {
    switch (GetParam()) {
      case Off::ShapeSwitchedOff:
        p.ShapeB().enabled = on;
        break;
      case Off::ObjectHidden:
        p.b->SetActive(on);
        break;
      case Off::ParentHidden:
        parent->SetActive(on);
        break;
    }
  };
  set(false);
  // B is moved onto A while it is off, so switching it on is the only thing that can begin the
  // contact.
  p.b->SetLocalPosition({0, 0, 0});
  p.Step(5);
  EXPECT_TRUE(p.Contacts().empty());
  set(true);
  p.Step(3);
  EXPECT_THAT(p.Contacts(), ElementsAre("A.OnContactBegin(B)", "B.OnContactBegin(A)"));
  // Off and on again while still overlapping: a new contact.
  p.j.clear();
  set(false);
  // One step has to run while B is off, so that the finder drops the pair; otherwise the overlap
  // would seem never to have stopped.
  p.Step();
  set(true);
  p.Step();
  EXPECT_THAT(p.Contacts(), ElementsAre("A.OnContactBegin(B)", "B.OnContactBegin(A)"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ContactsOff,
                         testing::Values(Off::ShapeSwitchedOff, Off::ObjectHidden,
                                         Off::ParentHidden));

TEST(Contacts, AShapeSwitchedOffByTheFirstHandlerGetsNoSecondCall) {
  Pair p;
  // A was created first and is called first. Its handler switches off B's shape between the two
  // calls of the same pair, and B's call must then be left out.
  p.a->GetComponent<Recorder>()->onContact = [&](Recorder&, GameObject& other) {
    other.GetComponent<ContactShape>()->enabled = false;
  };
  p.b->SetLocalPosition({0, 0, 0});
  p.Step();
  EXPECT_THAT(p.Contacts(), ElementsAre("A.OnContactBegin(B)"));
  // Back on while still overlapping: the pair begins again.
  p.a->GetComponent<Recorder>()->onContact = nullptr;
  p.ShapeB().enabled = true;
  p.Step();
  // The journal was not cleared, so the first entry is the one from the earlier step and the other
  // two are the new contact.
  EXPECT_THAT(p.Contacts(),
              ElementsAre("A.OnContactBegin(B)", "A.OnContactBegin(B)", "B.OnContactBegin(A)"));
}

// Layers and masks are sets of bits. A pair touches only if A's layer is in B's mask and B's layer
// is in A's mask: with A at 1/2 and B at 2/2, A accepts B but 1 & 2 is 0, so there is no contact.
struct MaskCase {
  uint32_t layerA, maskA, layerB, maskB;
  bool touch;
};

class ContactMasks : public testing::TestWithParam<MaskCase> {};

TEST_P(ContactMasks, BothSidesMustAcceptTheOther) {
  const MaskCase c = GetParam();
  Pair p;
  p.ShapeA().layer = c.layerA;
  p.ShapeA().mask = c.maskA;
  p.ShapeB().layer = c.layerB;
  p.ShapeB().mask = c.maskB;
  // The shapes lie on top of each other, so the masks alone decide.
  p.b->SetLocalPosition({0, 0, 0});
  p.Step();
  // Two entries, one for each object; a contact told to only one side would give 1 and fail.
  EXPECT_EQ(p.Contacts().size(), c.touch ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ContactMasks,
                         testing::Values(MaskCase{1, ~0u, 1, ~0u, true},   // defaults
                                         MaskCase{1, 2, 2, 1, true},       // each takes the other
                                         MaskCase{1, 2, 2, 2, false},      // B refuses A
                                         MaskCase{1, 1, 2, 1, false},      // A refuses B
                                         MaskCase{4, 0, 4, ~0u, false}));  // A takes nothing

// A stays at the origin at its normal size; position and scale apply to B alone. The name is
// printed when a row fails.
struct OverlapCase {
  const char* name;
  ContactShape a;
  ContactShape b;
  Vec3 bPosition;
  Vec3 bScale;
  bool touch;
};

ContactShape Box(float hx, float hy) {
  return ContactShape::MakeBox({hx, hy});
}
ContactShape Circle(float r) {
  return ContactShape::MakeCircle(r);
}
// Works on its own copy, so the shape passed in keeps its offset.
ContactShape Offset(ContactShape s, float x, float y) {
  s.offset = {x, y};
  return s;
}

class ContactOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(ContactOverlap, ShapesTouchOnlyWhenTheyOverlap) {
  const OverlapCase& c = GetParam();
  Pair p(c.a, c.b);
  p.b->SetLocalPosition(c.bPosition);
  p.b->SetLocalScale(c.bScale);
  p.Step();
  EXPECT_EQ(p.Contacts().size(), c.touch ? 2u : 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContactOverlap,
    testing::Values(
        OverlapCase{"boxes overlapping",
                    Box(0.5f, 0.5f),
                    Box(0.5f, 0.5f),
                    {0.9f, 0.9f, 0},
                    {1, 1, 1},
                    true},
        OverlapCase{
            "boxes edge to edge", Box(0.5f, 0.5f), Box(0.5f, 0.5f), {1, 0, 0}, {1, 1, 1}, false},
        OverlapCase{
            "boxes apart in y", Box(0.5f, 0.5f), Box(0.5f, 0.5f), {0, 1.2f, 0}, {1, 1, 1}, false},
        OverlapCase{
            "circles overlapping", Circle(0.5f), Circle(0.5f), {0.6f, 0.6f, 0}, {1, 1, 1}, true},
        OverlapCase{
            "circles apart", Circle(0.5f), Circle(0.5f), {0.75f, 0.75f, 0}, {1, 1, 1}, false},
        OverlapCase{"circle at a box corner",
                    Box(0.5f, 0.5f),
                    Circle(0.5f),
                    {0.8f, 0.8f, 0},
                    {1, 1, 1},
                    true},
        OverlapCase{"circle off a box corner",
                    Box(0.5f, 0.5f),
                    Circle(0.5f),
                    {0.9f, 0.9f, 0},
                    {1, 1, 1},
                    false},
        OverlapCase{
            "circle inside a box", Box(2, 2), Circle(0.1f), {0.5f, 0.5f, 0}, {1, 1, 1}, true},
        OverlapCase{
            "scaled circle reaches", Box(0.5f, 0.5f), Circle(0.5f), {1.4f, 0, 0}, {2, 2, 1}, true},
        OverlapCase{
            "scaled box reaches", Box(0.5f, 0.5f), Box(0.5f, 0.5f), {1.4f, 0, 0}, {2, 1, 1}, true},
        OverlapCase{"offset shape reaches",
                    Box(0.5f, 0.5f),
                    Offset(Circle(0.5f), -1.5f, 0),
                    {2.4f, 0, 0},
                    {1, 1, 1},
                    true},
        OverlapCase{"offset shape moves away",
                    Box(0.5f, 0.5f),
                    Offset(Circle(0.5f), 1.5f, 0),
                    {0.5f, 0, 0},
                    {1, 1, 1},
                    false}));

}  // namespace
