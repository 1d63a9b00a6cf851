// Recording a driven run and playing it back: the replay ends in the same store, scene, frame and
// picture; recordings from another version, or damaged ones, are refused with a clear message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/setup.h"
#include "platform/headless/headless.h"
#include "progress/keys.h"
#include "scenes/levels_scene.h"

#if defined(TROVIQUE_HAS_SDL)
#include "platform/sdl/sdl_frontend.h"
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string TempPath(const std::string& name) {
  return (fs::temp_directory_path() /
          ("trovique-replay-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

json StoreOf(platform::Engine& e) {
  json j = json::object();
  for (const auto& [k, v] : e.Store().Values()) {
    j[k] = v.type == platform::StoredValue::Type::Int ? json(v.i) : json(v.f);
  }
  return j;
}

std::vector<uint8_t> Picture(platform::Engine& e) {
  std::vector<uint8_t> rgb;
#if defined(TROVIQUE_HAS_SDL)
  platform::DrawList list;
  e.Render(list);
  std::string error;
  EXPECT_TRUE(platform::sdl::RenderToRgb(list, e.ScreenWidth(), e.ScreenHeight(), rgb, error))
      << error;
#else
  (void)e;
#endif
  return rgb;
}

app::SetupOptions Quiet(const std::string& ads) {
  app::SetupOptions o;
  o.echoLog = false;
  o.ads = ads;
  o.systemLanguage = "en";
  o.screenW = 540;
  o.screenH = 960;
  return o;
}

struct RunCase {
  const char* name;
  uint64_t seed;
  const char* ads;
  std::vector<std::string> script;
  // Store values the run must have reached, so that the case tests what it says.
  std::vector<std::pair<const char*, int>> reached;
};

// The level-1 road of a first run: a purchase, the menus, the tutorial, then play with keys,
// taps, swipes and the triangle's shot until the continue offer, taken with an advert.
const std::vector<std::string> kPlayWithEverything = {
    R"({"cmd":"set","key":"Coins","int":2000})",
    R"({"cmd":"load","scene":"Menu"})",
    R"({"cmd":"press","object":"MenuToMarketButton"})",
    R"({"cmd":"wait","seconds":3})",
    R"({"cmd":"press","object":"TriangleShootingPowerBtn"})",
    R"({"cmd":"wait","seconds":1})",
    R"({"cmd":"press","object":"MarketToMenuButton"})",
    R"({"cmd":"wait","seconds":3})",
    R"({"cmd":"press","object":"MenuToLevelsButton"})",
    R"({"cmd":"wait","seconds":3})",
    R"({"cmd":"press","object":"LevelButton1"})",
    R"({"cmd":"wait","seconds":2})",
    R"({"cmd":"press","object":"FromTut1_1To1_2Button"})",
    R"({"cmd":"wait","seconds":1})",
    R"({"cmd":"press","object":"FromTut1_2To1_3Button"})",
    R"({"cmd":"wait","seconds":1})",
    R"({"cmd":"press","object":"FromTut1_3To1_4Button"})",
    R"({"cmd":"wait","seconds":1})",
    R"({"cmd":"press","object":"FromTut1StartGameButton"})",
    R"({"cmd":"wait","seconds":5})",
    R"({"cmd":"key","key":"Left"})",
    R"({"cmd":"frames","n":20})",
    R"({"cmd":"tap","x":450,"y":450})",
    R"({"cmd":"frames","n":20})",
    R"({"cmd":"swipe","from":[270,350],"to":[270,650]})",
    R"({"cmd":"frames","n":20})",
    R"({"cmd":"key","key":"Up"})",
    R"({"cmd":"wait","seconds":18})",
    R"({"cmd":"press","object":"ContinueAdButton"})",
    R"({"cmd":"wait","seconds":5})",
    R"({"cmd":"touch","phase":"began","x":100,"y":400})",
    R"({"cmd":"frames","n":1})",
    R"({"cmd":"touch","phase":"ended","x":100,"y":400})",
    R"({"cmd":"wait","seconds":3})",
    R"({"cmd":"key","key":"Escape"})",
    R"({"cmd":"wait","seconds":1})",
};

// The options: a slider, a dropdown and the way back.
const std::vector<std::string> kOptions = {
    R"({"cmd":"frames","n":30})",
    R"({"cmd":"press","object":"MenuToOptionsButton"})",
    R"({"cmd":"wait","seconds":3})",
    R"({"cmd":"slider","object":"MusicSlider","value":0.25})",
    R"({"cmd":"dropdown","object":"LanguageDropdown","value":1})",
    R"({"cmd":"wait","seconds":1})",
    R"({"cmd":"press","object":"OptionsToMenuButton"})",
    R"({"cmd":"wait","seconds":2})",
};

class Replays : public testing::TestWithParam<RunCase> {};

TEST_P(Replays, EndInTheSameStoreSceneAndPicture) {
  const RunCase& c = GetParam();
  const std::string path = TempPath(std::string(c.name) + ".rec");
  auto run = app::MakeEngine(Quiet(c.ads));
  run->Store().SetInt(progress::keys::kShowTutorial2, 1);  // a store that does not start empty
  app::Recorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Begin(path, *run, c.seed, c.ads, error)) << error;
  ASSERT_TRUE(run->LoadSceneNow(scenes::kMenuScene));
  {
    platform::headless::Driver d(*run);
    d.SetObserver(&recorder);
    for (const std::string& line : c.script) {
      const std::string reply = d.Execute(std::string_view(line));
      ASSERT_THAT(reply, testing::StartsWith("{\"ok\":true")) << line;
    }
  }
  ASSERT_TRUE(recorder.Finish(error)) << error;
  for (const auto& [key, value] : c.reached) EXPECT_EQ(run->Store().GetInt(key, -1), value) << key;

  // The game keeps class-wide references to its managers: one engine at a time.
  const json store = StoreOf(*run);
  const std::vector<uint8_t> picture = Picture(*run);
  const uint64_t frames = run->Time().frameCount;
  const std::string scene = run->ActiveSceneName();
  run.reset();

  app::Recording rec;
  ASSERT_TRUE(app::ReadRecording(path, rec, error)) << error;
  EXPECT_EQ(rec.frames, frames);
  // Small: inputs only, no pictures or states.
  EXPECT_LT(fs::file_size(path), 4096u);

  app::SetupOptions again = Quiet(rec.ads);
  again.systemLanguage = rec.language;
  again.screenW = rec.screenW;
  again.screenH = rec.screenH;
  auto replay = app::MakeEngine(again);
  app::Replayer player(*replay, rec);
  player.Start();
  ASSERT_TRUE(replay->LoadSceneNow(scenes::kMenuScene));
  EXPECT_EQ(app::ReplayHeadless(*replay, player), 0);

  EXPECT_EQ(replay->Time().frameCount, frames);
  EXPECT_EQ(replay->ActiveSceneName(), scene);
  EXPECT_EQ(StoreOf(*replay), store);
  EXPECT_TRUE(Picture(*replay) == picture) << "the last frames differ";
  fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Replays,
    testing::Values(RunCase{"PurchasePlayAndContinueAdvert",
                            4,
                            "complete",
                            kPlayWithEverything,
                            {{progress::keys::kTriangleShootingPowerUpgradeLevel, 1}}},
                    RunCase{"OptionsSliderAndDropdown", 9, "none", kOptions, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refused recordings -------------------------------------------------------------------------

class RefusedRecordings : public testing::Test {
 protected:
  void SetUp() override {
    path_ = TempPath("refused.rec");
    auto engine = app::MakeEngine(Quiet("none"));
    app::Recorder r;
    std::string error;
    ASSERT_TRUE(r.Begin(path_, *engine, 5, "none", error)) << error;
    ASSERT_TRUE(engine->LoadSceneNow(scenes::kMenuScene));
    platform::headless::Driver d(*engine);
    d.SetObserver(&r);
    d.Execute(std::string_view(R"({"cmd":"key","key":"Left"})"));
    d.Frames(10);
    ASSERT_TRUE(r.Finish(error)) << error;
    text_ = Slurp(path_);
  }
  void TearDown() override { fs::remove(path_); }
  std::string Refusal(const std::string& text) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    app::Recording rec;
    std::string error;
    EXPECT_FALSE(app::ReadRecording(path_, rec, error));
    return error;
  }
  static std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  }
  std::string path_, text_;
};

TEST_F(RefusedRecordings, TheUntouchedFileReads) {
  app::Recording rec;
  std::string error;
  ASSERT_TRUE(app::ReadRecording(path_, rec, error)) << error;
  EXPECT_EQ(rec.frames, 10u);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].key, platform::Key::Left);
}

TEST_F(RefusedRecordings, AnotherGameVersionOrFormatIsNamed) {
  const std::string version = std::string("game ") + app::GameVersion() + " ";
  EXPECT_THAT(Refusal(Replace(text_, version, "game 0.9.1 ")),
              testing::AllOf(testing::HasSubstr("recorded by Trovique 0.9.1"),
                             testing::HasSubstr("cannot be replayed")));
  EXPECT_THAT(Refusal(Replace(text_, "trovique-recording 1", "trovique-recording 2")),
              testing::HasSubstr("format 2; this game reads format 1"));
  // The same version built with other level tunings.
  EXPECT_THAT(Refusal(Replace(text_, " assets-", " assets-0")),
              testing::HasSubstr("recorded with other game data"));
}

TEST_F(RefusedRecordings, DamageIsFound) {
  // One input changed: the check no longer matches.
  EXPECT_THAT(Refusal(Replace(text_, " Left", " Right")),
              testing::HasSubstr("damaged (its check does not match"));
  // Cut off before its end, as when the game was killed mid-run.
  EXPECT_THAT(Refusal(text_.substr(0, text_.find("end "))), testing::HasSubstr("ends early"));
  EXPECT_THAT(Refusal("{\"cmd\":\"state\"}\n"), testing::HasSubstr("not a Trovique recording"));
  EXPECT_THAT(Refusal(""), testing::HasSubstr("not a Trovique recording"));
}

}  // namespace
