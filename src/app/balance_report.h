#pragma once
// The balance report: the bots play every chosen level under many seeds, on every core, and a
// page with a chart and a table per measure shows how hard each level is.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay.h"

namespace app {

struct ReportOptions {
  std::string dir;
  int seeds = 20;  // seeds 1 to N
  std::vector<BotSkill> bots{BotSkill::Perfect, BotSkill::Person, BotSkill::Novice};
  std::vector<int> levels;  // empty: 1 to 15
  int workers = 0;          // 0: one per core
  std::string program;      // this program, to start the workers with; empty: /proc/self/exe
};

// One play: a bot's first try of a level from a fresh start under a seed.
struct ReportJob {
  BotSkill bot = BotSkill::Perfect;
  int level = 1;
  uint64_t seed = 1;
};

struct ReportRun {
  ReportJob job;
  LevelRun run;
};

// "1-15", "3", "1,5,11-15": levels 1 to 15, each once, in order. False with a message.
bool ParseLevelList(std::string_view text, std::vector<int>& out, std::string& error);
// "perfect,person": bot names. False with a message.
bool ParseBotList(std::string_view text, std::vector<BotSkill>& out, std::string& error);

// Plays one job in a fresh engine with its store in memory, as `--autoplay --level L --seed S
// --bot B` plays its first try.
ReportRun PlayJob(const ReportJob& job);

// Jobs as text ("perfect:5:3,person:5:3") and back.
std::string JobsText(const std::vector<ReportJob>& jobs);
bool ParseJobs(std::string_view text, std::vector<ReportJob>& out);
// One result line of a worker, and back.
std::string RunLine(const ReportRun& r);
bool ParseRunLine(std::string_view line, ReportRun& out);

// The worker: plays each job line of `in` ("person:5:3") as it comes, answering with one line on
// `out`, until `in` ends. Exit code.
int RunReportWorker(std::istream& in, std::ostream& out);

// Runs the jobs in workers (child processes of this program: the game keeps class-wide state,
// so one process plays one game at a time), writes DIR/index.html, DIR/runs.jsonl and one SVG
// per chart under DIR/charts/. Progress and the summary go to `log`. Exit code.
int RunBalanceReport(const ReportOptions& options, std::ostream& log);

// The page for a set of runs (for tests): `seconds` is how long the runs took.
std::string ReportPage(const ReportOptions& options, const std::vector<ReportRun>& runs,
                       double seconds, int workers);

}  // namespace app
