// Analytics: start-up with the level scene, consent, the events, and the local service that
// keeps them as JSON lines in the data directory.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "level_fixture.h"
#include "services/analytics_manager.h"

namespace level_tests {
namespace {

namespace fs = std::filesystem;

// Counts the error lines that contain the given text. The tests compare the count with 1, which
// catches both a silent failure and one that is logged again later.
int ErrorLines(platform::Engine& e, const std::string& containing) {
  int n = 0;
  for (const auto& l : e.GetLog().Lines()) {
    if (l.level == platform::LogLevel::Error && l.text.find(containing) != std::string::npos) ++n;
  }
  return n;
}

TEST_F(LevelScene, InitialisesWithTheSceneAndConsentsWhenItSucceeds) {
  Start(2);
  EXPECT_EQ(analytics->initCalls, 1);
  EXPECT_EQ(analytics->collectionStarts, 0);  // the outcome arrives on a later frame
  // One frame delivers the outcome, and collection starts only in response to it.
  h.Frames(1);
  EXPECT_EQ(analytics->collectionStarts, 1);
  // Every start of the scene does it again.
  h.Load("Levels");
  h.Frames(1);
  EXPECT_EQ(analytics->initCalls, 2);
  EXPECT_EQ(analytics->collectionStarts, 2);
}

TEST_F(LevelScene, AnOutcomeForAnUnloadedSceneIsDropped) {
  // A stored 1 marks the first tutorial as read, so the level goes straight to its countdown.
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.Load("Levels");
  h.Load("Levels");  // the first scene's manager is gone before its outcome arrives
  h.Frames(1);
  // Both scenes asked for initialisation, but only the manager still alive acts on its outcome:
  // two calls, one start of collection.
  EXPECT_EQ(analytics->initCalls, 2);
  EXPECT_EQ(analytics->collectionStarts, 1);
}

TEST(Analytics, AFailedInitialisationLogsOneLineAndTheGamePlaysOn) {
  testing_support::Harness h;
  // The `false` makes this scripted service report failure. It has to be set before the scene
  // loads, because the scene initialises whatever service it finds at its start.
  auto failing = std::make_shared<platform::ScriptedAnalytics>(h.engine(), false);
  h.engine().SetService<platform::Analytics>(failing);
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.store().SetInt(keys::kSelectedLevel, 2);
  h.store().SetInt(keys::kMaxLevelReached, 2);
  h.Load("Levels");
  // With the spawner off no shape can reach the piece, so the level can only end by its timer.
  h.Find("ShapeSpawner")->SetActive(false);
  // The countdown takes about four seconds: three digits and "GO!". After 4.1 the timer is running
  // and can be cut short.
  h.Seconds(4.1);
  EXPECT_EQ(failing->collectionStarts, 0);
  EXPECT_EQ(ErrorLines(h.engine(), "Analytics"), 1);
  auto* gm = GameManager::Instance.Get();
  ASSERT_TRUE(gm->isTimerRunning);
  gm->currentTime = 0.05f;
  // Long enough for the last 0.05 s of play and for the tally that ends by showing the buttons.
  h.Seconds(8);
  EXPECT_TRUE(gm->isWinning);
  EXPECT_TRUE(h.Find("WinningButtons")->ActiveInHierarchy());
  // Completing level 2 with 2 as the highest level raises the stored highest to 3, whatever became
  // of analytics.
  EXPECT_EQ(h.store().GetInt(keys::kMaxLevelReached, 0), 3);
  EXPECT_EQ(failing->events.size(), 1u);  // still handed to the service
  EXPECT_EQ(ErrorLines(h.engine(), "Analytics"), 1);
}

TEST(Analytics, WithoutAServiceTheLevelStillCompletes) {
  testing_support::Harness h;
  // Takes the service away altogether, so both the scene's start and the completion event have to
  // cope with a null service.
  h.engine().SetService<platform::Analytics>(nullptr);
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.Load("Levels");
  h.Find("ShapeSpawner")->SetActive(false);
  h.Seconds(4.1);
  auto* gm = GameManager::Instance.Get();
  gm->currentTime = 0.05f;
  h.Seconds(1);
  EXPECT_TRUE(gm->isWinning);
  // No level was stored, so the scene plays level 1 and completion stores 2.
  EXPECT_EQ(h.store().GetInt(keys::kMaxLevelReached, 0), 2);
}

TEST_F(LevelScene, AdImpressionRecordsTheCompletedPlacement) {
  Start(2);
  auto* manager = h.Get<services::AnalyticsManager>("AnalyticsManager");
  ASSERT_NE(manager, nullptr);
  // The one string given here has to arrive as both the placement's id and its name.
  manager->RecordMinimalAdImpressionEvent("rewardedVideo");
  ASSERT_EQ(analytics->impressions.size(), 1u);
  const auto& r = analytics->impressions[0];
  EXPECT_EQ(r.completionStatus, platform::AdCompletionStatus::Completed);
  // The number is pinned as well as the enumerator because the local service writes the status to
  // its file as a number; reordering the enum would change what the file says.
  EXPECT_EQ(static_cast<int>(r.completionStatus), 0);
  EXPECT_EQ(r.adProvider, platform::kAdProviderPlatformAds);
  EXPECT_EQ(r.placementId, "rewardedVideo");
  EXPECT_EQ(r.placementName, "rewardedVideo");
}

// Gives each test a directory of its own, named after the test. It is emptied before and after,
// because lines left by an earlier run would upset the line counts and indices below.
class LocalAnalyticsFile : public ::testing::Test {
 protected:
  LocalAnalyticsFile() {
    dir =
        fs::temp_directory_path() /
        ("trovique_analytics_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  // Runs after the test body's locals are destroyed, so the harness and its service are gone
  // before their directory is removed.
  ~LocalAnalyticsFile() override { fs::remove_all(dir); }
  // Reads the file back one JSON value per line. A malformed line throws and so fails the test; a
  // missing file gives an empty list. The ordered type matters: the plain one sorts keys and would
  // hide a change of order.
  std::vector<nlohmann::ordered_json> Lines(const fs::path& file) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
  }
  fs::path dir;
};

TEST_F(LocalAnalyticsFile, EventsAreJsonLinesWithTimeNameAndValuesInOrder) {
  // The lambda is called on the spot, so the data directory is already in the options when the
  // harness is built.
  testing_support::Harness h([&] {
    auto o = testing_support::Harness::Defaults();
    o.dataDir = dir.string();
    return o;
  }());
  platform::LocalAnalytics local(h.engine());
  bool reported = false, ok = false;
  // The callback holds references to the two flags above, which therefore have to live until the
  // frame that reports.
  local.Initialize([&](bool success, const std::string&) {
    reported = true;
    ok = success;
  });
  EXPECT_FALSE(reported);  // reported on the main thread at the next frame
  h.Frames(1);
  ASSERT_TRUE(reported);
  ASSERT_TRUE(ok);
  // Recorded before collection starts: held, then written in order.
  local.RecordEvent("First", {{"b", 2}, {"a", 1}});
  // The existence check comes first because asking for the size of a missing file throws. A file
  // that exists but is empty is accepted too.
  EXPECT_FALSE(fs::exists(local.FilePath()) && fs::file_size(local.FilePath()) > 0);
  local.StartDataCollection();
  local.RecordEvent("MaxLevelReached", {{"level", 5}, {"coins", 40}, {"timePower", 0}});
  platform::AdImpression imp;
  imp.adProvider = platform::kAdProviderPlatformAds;
  imp.placementId = "Winning";
  imp.placementName = "Winning";
  local.RecordImpression(imp);

  // Read while the service is still alive, so the lines must reach the disk without waiting for
  // its destructor.
  const auto lines = Lines(local.FilePath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "First");
  EXPECT_EQ(lines[0]["values"].begin().key(), "b");  // the given order, not sorted
  EXPECT_EQ(lines[1]["event"], "MaxLevelReached");
  EXPECT_TRUE(lines[1]["time"].is_number());
  // Holds for seconds counted from 1970 and fails for a time counted from the start of the
  // program.
  EXPECT_GT(lines[1]["time"].get<double>(), 1.6e9);
  // Pairs are collected in file order and compared as a vector, so a right value in the wrong
  // place fails too.
  std::vector<std::pair<std::string, int>> values;
  for (auto it = lines[1]["values"].begin(); it != lines[1]["values"].end(); ++it) {
    values.emplace_back(it.key(), it.value().get<int>());
  }
  const std::vector<std::pair<std::string, int>> expected = {
      {"level", 5}, {"coins", 40}, {"timePower", 0}};
  EXPECT_EQ(values, expected);
  EXPECT_EQ(lines[2]["event"], platform::LocalAnalytics::kImpressionEvent);
  EXPECT_EQ(lines[2]["values"]["completionStatus"], 0);
  EXPECT_EQ(lines[2]["values"]["placementId"], "Winning");
}

TEST_F(LocalAnalyticsFile, TheLevelSceneWritesTheEventOfANewlyReachedLevel) {
  testing_support::Harness h([&] {
    auto o = testing_support::Harness::Defaults();
    o.dataDir = dir.string();
    return o;
  }());
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.store().SetInt(keys::kSelectedLevel, 3);
  h.store().SetInt(keys::kMaxLevelReached, 3);
  h.Load("Levels");
  h.Find("ShapeSpawner")->SetActive(false);
  h.Seconds(4.1);
  GameManager::Instance.Get()->currentTime = 0.05f;
  // The 0.05 s left on the timer are three frames at 60 a second.
  h.Frames(3);
  const auto lines = Lines(dir / platform::LocalAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "MaxLevelReached");
  // The event names the level just completed, not level 4, which completion unlocks.
  EXPECT_EQ(lines[0]["values"]["level"], 3);
}

TEST_F(LocalAnalyticsFile, AnUnwritableDataDirectoryFailsTheInitialisation) {
  fs::create_directories(dir);
  // A regular file stands where the path needs a directory, so creating "blocker/data" fails even
  // for a user who may write anywhere.
  std::ofstream(dir / "blocker") << "a file where a directory should be";
  testing_support::Harness h;
  h.engine().DataDir() = (dir / "blocker" / "data").string();
  auto local = std::make_shared<platform::LocalAnalytics>(h.engine());
  // The real service goes in before the load, so the scene itself runs the failing initialisation
  // and logs it.
  h.engine().SetService<platform::Analytics>(local);
  h.store().SetInt(keys::kShowTutorial1, 1);
  h.Load("Levels");
  h.Frames(2);
  EXPECT_FALSE(local->Collecting());
  EXPECT_EQ(ErrorLines(h.engine(), "Analytics"), 1);
  local->RecordEvent("MaxLevelReached", {{"level", 1}});  // fire and forget: nothing breaks
  // Still one line: an event recorded after the failure adds no second error.
  EXPECT_EQ(ErrorLines(h.engine(), "Analytics"), 1);
}

}  // namespace
}  // namespace level_tests
