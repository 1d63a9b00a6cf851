// The balance report's own parts: its lists of levels and bots, and a worker that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance_report.h"

namespace {

namespace fs = std::filesystem;

// One row of the level-list table. A list that parses holds at least one level, so an empty
// `levels` is free to mark a text that must be turned down.
struct LevelsCase {
  const char* text;
  std::vector<int> levels;  // empty: refused
};

class LevelLists : public testing::TestWithParam<LevelsCase> {};

TEST_P(LevelLists, ReadAsAPlayerWritesThem) {
  std::vector<int> out;
  std::string error;
  const bool ok = app::ParseLevelList(GetParam().text, out, error);
  // The return value has to agree with the row either way, so a text accepted by mistake fails
  // here as well as one refused by mistake.
  EXPECT_EQ(ok, !GetParam().levels.empty()) << error;
  if (ok) {
    EXPECT_EQ(out, GetParam().levels);
  } else {
    EXPECT_THAT(error, testing::HasSubstr("such as 1-15"));
  }
}

// The rows fix the range at 1 to 15: 13-15 passes, while 0 and 14-16 are refused whole, not
// trimmed. "5,1,3-4,4" comes out as 1, 3, 4, 5, sorted and with the second 4 dropped.
INSTANTIATE_TEST_SUITE_P(Table, LevelLists,
                         testing::Values(LevelsCase{"7", {7}}, LevelsCase{"13-15", {13, 14, 15}},
                                         LevelsCase{"5,1,3-4,4", {1, 3, 4, 5}}, LevelsCase{"0", {}},
                                         LevelsCase{"14-16", {}}, LevelsCase{"5-3", {}},
                                         LevelsCase{"1,,2", {}}, LevelsCase{"", {}},
                                         LevelsCase{"x", {}}));

TEST(BotLists, NameEachBotOnce) {
  std::vector<app::BotSkill> bots;
  std::string error;
  ASSERT_TRUE(app::ParseBotList("novice,perfect,novice", bots, error)) << error;
  EXPECT_EQ(bots, (std::vector<app::BotSkill>{app::BotSkill::Novice, app::BotSkill::Perfect}));
  // The trailing comma leaves an empty name after "perfect", which refuses the whole list.
  EXPECT_FALSE(app::ParseBotList("perfect,", bots, error));
  EXPECT_THAT(error, testing::HasSubstr("perfect, person and novice"));
}

// A worker that dies with a job in hand fails the report; no page claims results it lacks.
TEST(BalanceReport, AFailedWorkerIsAFailureAndWritesNoPage) {
  // The process id keeps two runs on one machine out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("trovique-report-" + std::to_string(getpid()));
  app::ReportOptions o;
  o.dir = dir.string();
  o.seeds = 2;
  o.levels = {1};
  o.workers = 2;
  // This program exits at once with a failure status and prints nothing, so no play can come back
  // from either worker.
  o.program = "/bin/false";
  std::ostringstream log;
  EXPECT_EQ(app::RunBalanceReport(o, log), 1);
  EXPECT_THAT(log.str(), testing::HasSubstr("workers failed (0 of 6 plays came back)"));
  EXPECT_FALSE(fs::exists(dir / "index.html"));
  fs::remove_all(dir);
}

}  // namespace
