// The drive protocol on a small scene: every command, one reply line each, and clear errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"

using nlohmann::json;
using platform::GameObject;
using platform::Scene;
using testing::HasSubstr;

namespace {

// Counts what reaches the game: keys and touches that the UI did not take.
class InputCounter : public platform::ComponentOf<InputCounter> {
 public:
  static constexpr const char* kTypeName = "InputCounter";
  int rights = 0, touches = 0, twoFingers = 0;
  void OnFrame() override {
    const auto& in = GetEngine().Input();
    if (in.KeyDown(platform::Key::Right)) ++rights;
    touches += in.touchCount > 0 && in.touches[0].phase == platform::TouchPhase::Began ? 1 : 0;
    twoFingers += in.touchCount == 2 ? 1 : 0;
  }
  void Describe(platform::FieldWriter& out) const override {
    out.Field("rights", rights);
    out.Field("touches", touches);
    out.Field("twoFingers", twoFingers);
  }
};

GameObject& Widget(Scene& s, const char* name, GameObject* parent, platform::Vec2 pos,
                   platform::Vec2 size = {200, 100}) {
  GameObject& o = s.CreateObject(name, parent);
  auto& r = o.AddComponent<platform::UiRect>();
  r.position = pos;
  r.size = size;
  return o;
}

void BuildTestScene(Scene& s) {
  GameObject& game = s.CreateObject("Game");
  game.AddComponent<InputCounter>();
  GameObject& canvas = s.CreateObject("Canvas");
  canvas.AddComponent<platform::Canvas>();
  auto& root = canvas.AddComponent<platform::UiRect>();
  root.size = {1080, 1920};

  GameObject& play = Widget(s, "PlayButton", &canvas, {0, 400});
  play.AddComponent<platform::Image>().color = {0.2f, 0.6f, 1, 1};
  play.AddComponent<platform::Button>().BindInScene([&s] {
    auto& e = s.GetEngine();
    e.Store().SetInt("Clicks", e.Store().GetInt("Clicks", 0) + 1);
    e.GetLog().Message("Play pressed");
  });
  auto& score = Widget(s, "Score", &canvas, {0, 700}).AddComponent<platform::Label>();
  score.text = "Score 0";
  play.GetComponent<platform::Button>()->AddListener(
      [&score] { score.text = "Score " + std::to_string(score.text.size()); });

  Widget(s, "HiddenButton", &canvas, {0, 200}).AddComponent<platform::Button>();
  s.Find("HiddenButton")->SetActive(false);
  Widget(s, "LockedButton", &canvas, {0, 0}).AddComponent<platform::Button>().interactable = false;
  GameObject& faded = Widget(s, "FadedPanel", &canvas, {0, -300}, {600, 300});
  faded.AddComponent<platform::FadeGroup>().opacity = 0;
  Widget(s, "FadedButton", &faded, {0, 0}).AddComponent<platform::Button>();
  // Half way through a fade: seen, but a player cannot press it yet.
  GameObject& fading = Widget(s, "FadingPanel", &canvas, {350, 100}, {300, 200});
  fading.AddComponent<platform::FadeGroup>().opacity = 0.5f;
  Widget(s, "FadingButton", &fading, {0, 0}).AddComponent<platform::Button>();
  // A button under another one: a player cannot reach it.
  Widget(s, "CoveredButton", &canvas, {0, -700}).AddComponent<platform::Button>();
  Widget(s, "TopButton", &canvas, {0, -700}).AddComponent<platform::Button>();
  // Two objects of one name, told apart by a path.
  Widget(s, "Twin", &play, {0, 0});
  Widget(s, "Twin", &faded, {0, 0});

  GameObject& volume = Widget(s, "Volume", &canvas, {0, -500}, {600, 60});
  auto& slider = volume.AddComponent<platform::Slider>();
  slider.OnValueChanged([&s](float v) { s.GetEngine().Store().SetFloat("Volume", v); });
  GameObject& lang = Widget(s, "Language", &canvas, {0, -600}, {400, 80});
  auto& dd = lang.AddComponent<platform::Dropdown>();
  dd.options = {"English", "Español"};
  dd.OnValueChanged([&s](int v) { s.GetEngine().Store().SetInt("Lang", v); });

  for (int i = 0; i < 3; ++i) {
    GameObject& e = s.CreateObject("Enemy" + std::to_string(i));
    e.SetTag("Enemy");
    e.SetLocalPosition({static_cast<float>(i), 2, 0});
    auto& sr = e.AddComponent<platform::SpriteRenderer>();
    sr.sprite = "enemy";
    sr.sortingOrder = 3;
    if (i == 1) e.SetActive(false);
  }
}

struct Drive {
  std::unique_ptr<platform::Engine> engine =
      std::make_unique<platform::Engine>(std::make_unique<platform::MemoryMedium>(), false);
  platform::headless::Driver driver{*engine};
  Drive() {
    engine->RegisterScene("Test", BuildTestScene);
    engine->RegisterScene("Other", [](Scene& s) { s.CreateObject("Lonely"); });
    EXPECT_TRUE(engine->LoadSceneNow("Test"));
  }
  // One command; the reply must be exactly one line of JSON.
  json Do(const std::string& line) {
    const std::string reply = driver.Execute(std::string_view(line));
    EXPECT_EQ(reply.find('\n'), std::string::npos);
    json j = json::parse(reply, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << reply;
    EXPECT_TRUE(j.contains("ok")) << reply;
    EXPECT_EQ(reply.rfind("{\"ok\":", 0), 0u) << reply;
    return j;
  }
  json Ok(const std::string& line) {
    json j = Do(line);
    EXPECT_EQ(j.value("ok", false), true) << line << " -> " << j.dump();
    return j;
  }
};

int CounterField(Drive& d, const char* field) {
  json j = d.Ok(R"({"cmd":"inspect","object":"Game"})");
  return j["components"]["InputCounter"][field].get<int>();
}

TEST(Drive, PressInspectStoreAndLogRoundTrip) {
  Drive d;
  json r = d.Ok(R"({"cmd":"press","object":"PlayButton"})");
  EXPECT_EQ(r["object"], "PlayButton");
  // The press went to the button, not to the game.
  EXPECT_EQ(CounterField(d, "touches"), 0);

  r = d.Ok(R"({"cmd":"store"})");
  EXPECT_EQ(r["values"]["Clicks"], json({{"type", "int"}, {"value", 1}}));

  r = d.Ok(R"({"cmd":"log"})");
  ASSERT_EQ(r["lines"].size(), 1u);
  EXPECT_EQ(r["lines"][0], json({{"level", "message"}, {"text", "Play pressed"}}));
  EXPECT_TRUE(d.Ok(R"({"cmd":"log"})")["lines"].empty());  // only what is new

  r = d.Ok(R"({"cmd":"inspect","object":"Score"})");
  EXPECT_EQ(r["components"]["Label"]["text"], "Score 7");
  EXPECT_EQ(r["components"]["Label"]["enabled"], true);
  EXPECT_EQ(r["activeSelf"], true);
  EXPECT_EQ(r["parent"], "Canvas");

  r = d.Ok(R"({"cmd":"inspect","object":"PlayButton"})");
  EXPECT_EQ(r["components"]["Button"], json({{"interactable", true}, {"handlers", 2}}));
  EXPECT_EQ(r["components"]["Image"]["enabled"], true);
  EXPECT_EQ(r["children"], json::array({"Twin"}));

  r = d.Ok(R"({"cmd":"inspect","object":"FadedPanel"})");
  EXPECT_EQ(r["components"]["FadeGroup"]["opacity"], 0.0);

  r = d.Ok(R"({"cmd":"inspect","object":"Enemy2"})");
  EXPECT_EQ(r["tag"], "Enemy");
  EXPECT_EQ(r["worldPosition"], json::array({2.0, 2.0, 0.0}));
  EXPECT_EQ(r["localScale"], json::array({1.0, 1.0, 1.0}));
  EXPECT_EQ(r["components"]["SpriteRenderer"]["sprite"], "enemy");
  EXPECT_EQ(r["components"]["SpriteRenderer"]["sortingOrder"], 3);
  EXPECT_EQ(d.Ok(R"({"cmd":"inspect","object":"Enemy1"})")["activeInHierarchy"], false);

  r = d.Ok(R"({"cmd":"set","key":"Coins","int":250})");
  d.Ok(R"({"cmd":"set","key":"Music","float":0.25})");
  r = d.Ok(R"({"cmd":"store"})")["values"];
  EXPECT_EQ(r["Coins"], json({{"type", "int"}, {"value", 250}}));
  EXPECT_EQ(r["Music"], json({{"type", "float"}, {"value", 0.25}}));
  EXPECT_EQ(d.engine->Store().GetInt("Coins", 0), 250);
}

TEST(Drive, FramesWaitStateFindLoadAndSounds) {
  Drive d;
  json r = d.Ok(R"({"cmd":"frames","n":10})");
  EXPECT_EQ(r["frames"], 10);
  EXPECT_EQ(r["frame"], 10);
  d.engine->Time().timeScale = 0;
  r = d.Ok(R"({"cmd":"wait","seconds":0.5})");  // real time: it runs at time scale 0 too
  EXPECT_EQ(r["frames"], 30);
  r = d.Ok(R"({"cmd":"state"})");
  EXPECT_EQ(r["scene"], "Test");
  EXPECT_EQ(r["timeScale"], 0.0);
  EXPECT_EQ(r["frame"], 40);
  EXPECT_EQ(r["quit"], false);
  d.engine->Time().timeScale = 1;

  r = d.Ok(R"({"cmd":"find","tag":"Enemy"})");
  ASSERT_EQ(r["objects"].size(), 2u);  // active ones only, in creation order
  EXPECT_EQ(r["objects"][0], json({{"name", "Enemy0"}, {"position", {0.0, 2.0, 0.0}}}));
  EXPECT_EQ(r["objects"][1]["name"], "Enemy2");
  EXPECT_TRUE(d.Ok(R"({"cmd":"find","tag":"Nobody"})")["objects"].empty());

  platform::AudioClip clip;
  clip.name = "click";
  d.engine->Clips().Add(clip);
  auto& src = d.engine->ActiveScene()->Find("Game")->AddComponent<platform::AudioSource>();
  src.PlayOneShot("click");
  EXPECT_EQ(d.Ok(R"({"cmd":"sounds"})")["sounds"], json::array({"click"}));
  EXPECT_TRUE(d.Ok(R"({"cmd":"sounds"})")["sounds"].empty());

  r = d.Ok(R"({"cmd":"load","scene":"Other"})");
  EXPECT_EQ(r["scene"], "Other");
  EXPECT_EQ(d.Ok(R"({"cmd":"state"})")["scene"], "Other");
  d.engine->App().Quit();
  EXPECT_EQ(d.Ok(R"({"cmd":"state"})")["quit"], true);
}

TEST(Drive, KeysTouchesTapsAndSwipesReachTheGameAsAPlayersWould) {
  Drive d;
  d.Ok(R"({"cmd":"key","key":"Right"})");
  EXPECT_EQ(CounterField(d, "rights"), 0);  // it goes down in the next frame
  d.Ok(R"({"cmd":"frames","n":2})");
  EXPECT_EQ(CounterField(d, "rights"), 1);

  d.Ok(R"({"cmd":"touch","phase":"began","x":100,"y":100,"fingers":2})");
  d.Ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(CounterField(d, "twoFingers"), 1);
  d.Ok(R"({"cmd":"touch","phase":"ended","x":100,"y":100})");
  d.Ok(R"({"cmd":"frames","n":1})");

  json r = d.Ok(R"({"cmd":"tap","x":100,"y":100})");  // empty screen: the game's
  EXPECT_EQ(r["frames"], 2);
  r = d.Ok(R"({"cmd":"swipe","from":[100,100],"to":[600,100]})");
  EXPECT_EQ(r["frames"], 6);
  EXPECT_EQ(CounterField(d, "touches"), 3);

  // A tap on the button's spot is the button's.
  const auto rect = platform::UiRect::ScreenRect(*d.engine->ActiveScene()->Find("PlayButton"),
                                                 d.engine->ScreenWidth(), d.engine->ScreenHeight());
  d.Ok("{\"cmd\":\"tap\",\"x\":" + std::to_string(rect.center.x) +
       ",\"y\":" + std::to_string(rect.center.y) + "}");
  EXPECT_EQ(CounterField(d, "touches"), 3);
  EXPECT_EQ(d.engine->Store().GetInt("Clicks", 0), 1);
}

TEST(Drive, SlidersAndDropdownsMoveAndFireTheirEvents) {
  Drive d;
  json r = d.Ok(R"({"cmd":"slider","object":"Volume","value":0.75})");
  EXPECT_EQ(r["value"], 0.75);
  EXPECT_EQ(d.engine->Store().GetFloat("Volume", 0), 0.75f);
  r = d.Ok(R"({"cmd":"dropdown","object":"Language","value":1})");
  EXPECT_EQ(r["value"], 1);
  EXPECT_EQ(d.engine->Store().GetInt("Lang", 0), 1);
  EXPECT_THAT(
      d.Do(R"({"cmd":"dropdown","object":"Language","value":2})")["error"].get<std::string>(),
      HasSubstr("from 0 to 1"));
  EXPECT_THAT(d.Do(R"({"cmd":"slider","object":"Volume","value":3})")["error"].get<std::string>(),
              HasSubstr("from 0"));
}

struct ErrorCase {
  const char* line;
  const char* error;  // a part of the reply's error text
};

class DriveErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(DriveErrors, AnswerOneClearErrorLineAndChangeNothing) {
  Drive d;
  const uint64_t frame = d.engine->Time().frameCount;
  json r = d.Do(GetParam().line);
  EXPECT_EQ(r["ok"], false);
  ASSERT_TRUE(r["error"].is_string());
  EXPECT_THAT(r["error"].get<std::string>(), HasSubstr(GetParam().error));
  EXPECT_EQ(d.engine->Time().frameCount, frame);
  EXPECT_FALSE(d.engine->Store().HasKey("Clicks"));
  EXPECT_EQ(d.Ok(R"({"cmd":"state"})")["scene"], "Test");  // still answering
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriveErrors,
    testing::Values(
        ErrorCase{"not json", "malformed line"}, ErrorCase{"{\"cmd\":\"frames\"", "malformed line"},
        ErrorCase{"[\"frames\"]", "must be a JSON object"},
        ErrorCase{"42", "must be a JSON object"}, ErrorCase{R"({"n":3})", "missing \"cmd\""},
        ErrorCase{R"({"cmd":7})", "missing \"cmd\""},
        ErrorCase{R"({"cmd":"jump"})", "unknown command \"jump\""},
        ErrorCase{R"({"cmd":"frames"})", "missing \"n\""},
        ErrorCase{R"({"cmd":"frames","n":-1})", "\"n\" must be a whole number"},
        ErrorCase{R"({"cmd":"frames","n":2.5})", "\"n\" must be a whole number"},
        ErrorCase{R"({"cmd":"frames","n":"3"})", "\"n\" must be a whole number"},
        ErrorCase{R"({"cmd":"frames","n":99999999999999999999})", "\"n\" must be a whole number"},
        ErrorCase{R"({"cmd":"wait","seconds":-1})", "\"seconds\" must be from 0"},
        ErrorCase{R"({"cmd":"key","key":"Space"})", "unknown key \"Space\""},
        ErrorCase{R"({"cmd":"touch","phase":"hover","x":1,"y":1})", "unknown phase \"hover\""},
        ErrorCase{R"({"cmd":"touch","phase":"began","x":"a","y":1})", "\"x\" must be a number"},
        ErrorCase{R"({"cmd":"touch","phase":"began","x":1,"y":1,"fingers":3})", "\"fingers\""},
        ErrorCase{R"({"cmd":"swipe","from":[1],"to":[2,2]})", "\"from\" must be [x, y]"},
        ErrorCase{R"({"cmd":"press","object":"Nobody"})", "no object named \"Nobody\""},
        ErrorCase{R"({"cmd":"press"})", "missing \"object\""},
        ErrorCase{R"({"cmd":"press","object":"HiddenButton"})", "\"HiddenButton\" is hidden"},
        ErrorCase{R"({"cmd":"press","object":"LockedButton"})",
                  "\"LockedButton\" is not interactable"},
        ErrorCase{R"({"cmd":"press","object":"FadedButton"})",
                  "\"FadedButton\" is hidden (faded out)"},
        ErrorCase{R"({"cmd":"press","object":"FadingButton"})",
                  "\"FadingButton\" is fading (opacity 0.50) and takes no press"},
        ErrorCase{R"({"cmd":"press","object":"CoveredButton"})", "covered by \"TopButton\""},
        ErrorCase{R"({"cmd":"press","object":"Score"})", "\"Score\" has no button"},
        ErrorCase{R"({"cmd":"press","object":"Twin"})", "\"Twin\" names 2 objects"},
        ErrorCase{R"({"cmd":"slider","object":"PlayButton","value":1})", "has no slider"},
        ErrorCase{R"({"cmd":"dropdown","object":"Language","value":-1})", "\"value\" must be"},
        ErrorCase{R"({"cmd":"inspect","object":""})", "\"object\" must be a non-empty text"},
        ErrorCase{R"({"cmd":"inspect","object":"Twin/Nothing"})", "no object named"},
        ErrorCase{R"({"cmd":"find"})", "missing \"tag\""},
        ErrorCase{R"({"cmd":"set","key":"Coins"})", "exactly one of"},
        ErrorCase{R"({"cmd":"set","key":"Coins","int":1,"float":2})", "exactly one of"},
        ErrorCase{R"({"cmd":"set","key":"Coins","int":4294967296})", "fits in 32 bits"},
        ErrorCase{R"({"cmd":"set","key":"Coins","int":1.5})", "fits in 32 bits"},
        ErrorCase{R"({"cmd":"set","key":"V","float":1e300})", "out of range"},
        ErrorCase{R"({"cmd":"load","scene":"Nowhere"})", "no scene named \"Nowhere\""},
        ErrorCase{R"({"cmd":"screenshot","path":"shot.png"})", "no renderer is built in"}));

TEST(Drive, APathTellsTwinsApartAndInspectNamesEveryComponent) {
  Drive d;
  json r = d.Ok(R"({"cmd":"inspect","object":"PlayButton/Twin"})");
  EXPECT_EQ(r["parent"], "PlayButton");
  EXPECT_TRUE(r["components"].contains("UiRect"));
  r = d.Ok(R"({"cmd":"inspect","object":"FadedPanel/Twin"})");
  EXPECT_EQ(r["parent"], "FadedPanel");
}

TEST(Drive, AScriptGetsOneReplyLinePerCommandAndSkipsBlankLines) {
  Drive d;
  std::istringstream in(
      "{\"cmd\":\"frames\",\"n\":3}\n\n   \nbroken\r\n{\"cmd\":\"state\"}\n{\"cmd\":\"nope\"}");
  std::ostringstream out;
  EXPECT_EQ(d.driver.RunScript(in, out), 0);
  std::istringstream lines(out.str());
  std::vector<json> replies;
  for (std::string l; std::getline(lines, l);) replies.push_back(json::parse(l));
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0]["ok"], true);
  EXPECT_EQ(replies[1]["ok"], false);
  EXPECT_EQ(replies[2]["frame"], 3);
  EXPECT_EQ(replies[3]["ok"], false);
}

// Stands in for the test advert: up until it has seen a given number of frames.
class CountdownOverlay : public platform::Overlay {
 public:
  explicit CountdownOverlay(int frames) : left_(frames) {}
  bool Active() const override { return left_ > 0; }
  void Update(const platform::FrameInput&, float) override { --left_; }
  void Draw(platform::DrawList&, int, int) override {}

 private:
  int left_;
};

TEST(Drive, WhileAnOverlayIsUpNothingUnderItCanBePressed) {
  Drive d;
  d.engine->AddOverlay(std::make_shared<CountdownOverlay>(3));
  EXPECT_EQ(d.Ok(R"({"cmd":"state"})")["overlay"], true);
  EXPECT_THAT(d.Do(R"({"cmd":"press","object":"PlayButton"})")["error"].get<std::string>(),
              HasSubstr("covered by an advert"));
  d.Ok(R"({"cmd":"frames","n":3})");
  EXPECT_EQ(d.Ok(R"({"cmd":"state"})")["overlay"], false);
  d.Ok(R"({"cmd":"press","object":"PlayButton"})");
  EXPECT_EQ(d.engine->Store().GetInt("Clicks", 0), 1);
}

TEST(Drive, AScreenshotGoesThroughTheRendererGiven) {
  Drive d;
  std::string asked;
  d.driver.SetScreenshot([&](platform::Engine&, const std::string& path, std::string& error) {
    asked = path;
    if (path == "bad.png") {
      error = "disk full";
      return false;
    }
    return true;
  });
  EXPECT_EQ(d.Ok(R"({"cmd":"screenshot","path":"a.png"})")["path"], "a.png");
  EXPECT_EQ(asked, "a.png");
  EXPECT_EQ(d.Do(R"({"cmd":"screenshot","path":"bad.png"})")["error"],
            "screenshot failed: disk full");
}

}  // namespace
