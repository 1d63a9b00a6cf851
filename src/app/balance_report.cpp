/*
 * Measures how hard the levels are by having bots play them under many seeds in worker processes,
 * then writes an HTML page, a JSON-lines file and standalone SVG charts. Jobs travel to the
 * workers as short text lines and come back as one JSON line per play; once the workers have
 * ended, the runs are sorted, summed per bot and level, and drawn. The same text formats are read
 * and written by both ends, so their writers and parsers must change together. The parent must
 * close a worker's input before waiting for it, because that is what ends the worker's loop.
 */
#include "app/balance_report.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "app/setup.h"
#include "level/level_tunings.h"
#include "platform/assets.h"
#include "platform/settings_store.h"

// The program has to declare this itself under POSIX; StartWorker passes it on so that workers run
// with the parent's environment.
extern char** environ;

namespace app {

using nlohmann::json;

namespace {

constexpr int kBins = 10;  // where in the level a loss happens, in tenths of its length

std::vector<int> AllLevels() {
  std::vector<int> v;
  for (int l = 1; l <= level::kLevelCount; ++l) v.push_back(l);
  return v;
}

// Takes digits alone, so signs, spaces and an empty string are refused. The limit of four
// characters keeps the result at 9999 or less, so the sum cannot overflow; it also bounds the
// seeds that ParseJobs takes. "0012" gives 12, "12345" is refused.
bool WholeNumber(std::string_view s, int& out) {
  if (s.empty() || s.size() > 4) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Keeps empty parts: "a,,b" gives three and an empty string gives one empty part, which lets the
// parsers reject stray commas. The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char by) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(by, start);
    parts.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

// Repeats, overlaps and order in the text do not matter, because levels are first marked in a
// table and then read out in ascending order: "5,1-3,2" gives 1, 2, 3, 5. On failure the caller's
// list is left as it was.
bool ParseLevelList(std::string_view text, std::vector<int>& out, std::string& error) {
  bool chosen[level::kLevelCount + 1] = {};
  for (std::string_view part : Split(text, ',')) {
    const size_t dash = part.find('-');
    int a = 0, b = 0;
    // A single number is treated as a range of one, hence b = a; the comma expression only serves
    // to yield true after the assignment.
    const bool ok = dash == std::string_view::npos ? WholeNumber(part, a) && (b = a, true)
                                                   : WholeNumber(part.substr(0, dash), a) &&
                                                         WholeNumber(part.substr(dash + 1), b);
    // These bounds also protect the table below: with a at least 1, b at most kLevelCount and a
    // not above b, each index written lies inside it. A reversed range such as 5-3 is an error,
    // not an empty choice.
    if (!ok || a < 1 || b > level::kLevelCount || a > b) {
      error = "option --levels takes levels from 1 to " + std::to_string(level::kLevelCount) +
              " such as 1-15 or 1,5,11-15, not '" + std::string(text) + "'";
      return false;
    }
    for (int l = a; l <= b; ++l) chosen[l] = true;
  }
  out.clear();
  for (int l = 1; l <= level::kLevelCount; ++l) {
    if (chosen[l]) out.push_back(l);
  }
  return true;
}

// Unlike ParseLevelList, this clears the list first, so after a failure it holds the bots read up
// to the bad name.
bool ParseBotList(std::string_view text, std::vector<BotSkill>& out, std::string& error) {
  out.clear();
  for (std::string_view part : Split(text, ',')) {
    BotSkill s{};
    if (!ParseBotSkill(part, s)) {
      error =
          "option --bots takes bots from perfect, person and novice, such as perfect,person, "
          "not '" +
          std::string(text) + "'";
      return false;
    }
    // Drops repeats but keeps the order of first mention, which becomes the order of the bots in
    // the jobs, charts and tables.
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return true;
}

// ---- One play ----------------------------------------------------------------------------------

ReportRun PlayJob(const ReportJob& job) {
  SetupOptions setup;  // no data directory: the store lives in memory
  setup.echoLog = false;
  setup.ads = "none";
  setup.systemLanguage = "en";
  // A new engine for each play, with its store in memory, means that one worker can run many jobs
  // without coins or progress passing from one to the next.
  auto engine = MakeEngine(setup);
  ReportRun r;
  r.job = job;
  AutoplayOptions o;
  o.level = job.level;
  o.levels = 1;
  o.tries = 1;
  o.seed = job.seed;
  o.bot = job.bot;
  // The callback writes into the local result by reference, which is sound because it is used
  // during RunAutoplay below, while r is alive. If it is not called, the run keeps its defaults,
  // and a levelSeconds of 0 makes Gather leave it out of the loss bins.
  o.onLevel = [&r](const LevelRun& run) { r.run = run; };
  // Catches the text RunAutoplay prints, so that it does not mix with the result lines a worker
  // writes to its own output.
  std::ostringstream lines;
  // A nonzero exit code marks the play as stuck even if the callback has already filled in a
  // result.
  if (RunAutoplay(*engine, o, lines) != 0) r.run.stuck = true;
  return r;
}

// Writes bot:level:seed with commas between jobs, as in "person:12:3,novice:12:3". ParseJobs reads
// the same form.
std::string JobsText(const std::vector<ReportJob>& jobs) {
  std::string s;
  for (const ReportJob& j : jobs) {
    if (!s.empty()) s += ',';
    s += std::string(BotSkillName(j.bot)) + ":" + std::to_string(j.level) + ":" +
         std::to_string(j.seed);
  }
  return s;
}

// Empty text is valid and means no jobs, so a caller that needs one must check the count, as
// RunReportWorker does. After a failure the list holds the jobs before the bad one.
bool ParseJobs(std::string_view text, std::vector<ReportJob>& out) {
  out.clear();
  if (text.empty()) return true;
  for (std::string_view part : Split(text, ',')) {
    const auto f = Split(part, ':');
    ReportJob j;
    int level = 0, seed = 0;
    if (f.size() != 3 || !ParseBotSkill(f[0], j.bot) || !WholeNumber(f[1], level) ||
        !WholeNumber(f[2], seed) || level < 1 || level > level::kLevelCount) {
      return false;
    }
    j.level = level;
    j.seed = static_cast<uint64_t>(seed);
    out.push_back(j);
  }
  return true;
}

// dump() without an indent puts the object on one line, and the parent relies on that: it cuts the
// worker's output at newlines. The attempt and finished fields are not sent, so they have their
// defaults on the other side.
std::string RunLine(const ReportRun& r) {
  return json{{"bot", BotSkillName(r.job.bot)},
              {"level", r.job.level},
              {"seed", r.job.seed},
              {"won", r.run.won},
              {"stuck", r.run.stuck},
              {"coins", r.run.coins},
              {"seconds", r.run.seconds},
              {"levelSeconds", r.run.levelSeconds},
              {"harmful", r.run.harmful}}
      .dump();
}

// A key that is missing or of the wrong type fails the whole line. Fields are filled in as they
// are read, so the result must not be used after false.
bool ParseRunLine(std::string_view line, ReportRun& out) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so fails the next test. The try block is still needed for at() and get().
  const json j = json::parse(line.begin(), line.end(), nullptr, false);
  if (!j.is_object()) return false;
  try {
    if (!ParseBotSkill(j.at("bot").get<std::string>(), out.job.bot)) return false;
    out.job.level = j.at("level").get<int>();
    out.job.seed = j.at("seed").get<uint64_t>();
    out.run.level = out.job.level;
    out.run.won = j.at("won").get<bool>();
    out.run.stuck = j.at("stuck").get<bool>();
    out.run.coins = j.at("coins").get<int>();
    out.run.seconds = j.at("seconds").get<double>();
    out.run.levelSeconds = j.at("levelSeconds").get<double>();
    out.run.harmful = j.at("harmful").get<int>();
  } catch (const json::exception&) {
    return false;
  }
  return true;
}

int RunReportWorker(std::istream& in, std::ostream& out) {
  std::vector<ReportJob> job;
  for (std::string line; std::getline(in, line);) {
    // An empty line parses as zero jobs, so the size test is what refuses it; two jobs on a line
    // are refused too, since the parent counts one answer for one line.
    if (!ParseJobs(line, job) || job.size() != 1) {
      // The parent cannot parse this text as a run, so it marks the report as failed; the exit
      // code of 2 would do so as well.
      out << "bad job '" << line << "'\n" << std::flush;
      return 2;
    }
    // The flush is essential: the parent sends the next job after it has read this answer, so a
    // line held in the buffer would leave both sides waiting.
    out << RunLine(PlayJob(job[0])) << '\n' << std::flush;
  }
  return 0;
}

// ---- The figures -------------------------------------------------------------------------------

namespace {

// Holds sums, and works out the averages when asked, giving 0 where there is nothing to divide by.
struct Cell {
  int runs = 0, wins = 0;
  double seconds = 0, coins = 0, harmful = 0;
  double WinRate() const { return runs ? 100.0 * wins / runs : 0; }
  double Survival() const { return runs ? seconds / runs : 0; }
  double Coins() const { return runs ? coins / runs : 0; }
  // Divides total by total, so long plays weigh more than short ones: 5 shapes in 10 s and 3 in 30
  // s give 8 / 40 = 0.2 per second, not the mean of the two rates, 0.3.
  double HarmfulPerSecond() const { return seconds > 0 ? harmful / seconds : 0; }
};

struct Figures {
  std::vector<int> levels;
  std::vector<BotSkill> bots;
  std::map<std::pair<int, int>, Cell> cells;     // (bot, level)
  std::map<int, std::array<int, kBins>> losses;  // bot: losses by tenth of the level
  std::map<int, double> levelSeconds;            // level: its length as played
  // Looking up a pair without plays adds a zero cell, which then reads as 0 everywhere. That is
  // why this is not const and why Charts takes the figures by non-const reference.
  const Cell& At(BotSkill b, int level) { return cells[{static_cast<int>(b), level}]; }
};

Figures Gather(const ReportOptions& o, const std::vector<ReportRun>& runs) {
  Figures f;
  f.levels = o.levels.empty() ? AllLevels() : o.levels;
  f.bots = o.bots;
  // Gives each chosen bot a row of zeros, so that one without losses still has its place in the
  // loss chart.
  for (BotSkill b : f.bots) f.losses[static_cast<int>(b)].fill(0);
  for (const ReportRun& r : runs) {
    Cell& c = f.cells[{static_cast<int>(r.job.bot), r.job.level}];
    ++c.runs;
    c.wins += r.run.won ? 1 : 0;
    c.seconds += r.run.seconds;
    c.coins += r.run.coins;
    c.harmful += r.run.harmful;
    // The last run read with a length sets it for the level, whichever bot played. Plays without a
    // length do not overwrite it.
    if (r.run.levelSeconds > 0) f.levelSeconds[r.job.level] = r.run.levelSeconds;
    // Any play not won counts as a loss here, stuck ones included, as long as its level length is
    // known; the length is the divisor below.
    if (!r.run.won && r.run.levelSeconds > 0) {
      // A loss at 45 s of a 60 s level gives 0.75 * 10 = 7.5 and so bin 7, the eighth tenth. A
      // loss at or past the full length would give 10 or more, and the clamp puts it in the last
      // bin.
      const int bin =
          std::clamp(static_cast<int>(r.run.seconds / r.run.levelSeconds * kBins), 0, kBins - 1);
      ++f.losses[static_cast<int>(r.job.bot)][static_cast<size_t>(bin)];
    }
  }
  return f;
}

// One colour per bot, shared by all charts. There is no default case, so a compiler can warn when
// a bot is added without a colour; the last return covers values outside the enum.
const char* Colour(BotSkill b) {
  switch (b) {
    case BotSkill::Perfect:
      return "#2f7ed8";
    case BotSkill::Person:
      return "#e8871e";
    case BotSkill::Novice:
      return "#c0392b";
  }
  return "#555";
}

// snprintf limits the text to 31 characters, so a very large value is cut short instead of
// overrunning the buffer.
std::string Fixed(double v, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// Serves both element text and attributes in double quotes; single quotes pass unchanged, so do
// not use it inside those. Going character by character keeps the ampersands it adds from being
// escaped again, and UTF-8 bytes go through as they are.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The values run parallel to the chart's x labels. A dashed series is a reference line: LineChart
// draws it thin and without dots.
struct Series {
  std::string name;
  std::string colour;
  std::vector<double> values;
  bool dashed = false;
};

// A rounded top for an axis: 1, 2 or 5 times a power of ten.
double NiceTop(double v) {
  // For 137 the power is 100; 1 * 100 is too small and 2 * 100 fits, so the top is 200. Zero has
  // no logarithm and gets a top of 1, which also keeps the charts from dividing by zero.
  if (v <= 0) return 1;
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (v <= m * p) return m * p;
  }
  return 10 * p;
}

// The margins leave a plot of 566 by 244 units: x from 64 to 630 and y from 44 to 288. The right
// margin holds the legend, the left one the axis labels.
constexpr int kW = 760, kH = 340, kLeft = 64, kRight = 130, kTop = 44, kBottom = 52;

// Leaves the svg element open: the caller adds its drawing and the closing tag. Titles and labels
// are escaped here, so pass them as plain text.
std::string SvgStart(const std::string& title, const std::string& yLabel) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kW) +
                  "\" height=\"" + std::to_string(kH) + "\" viewBox=\"0 0 " + std::to_string(kW) +
                  " " + std::to_string(kH) +
                  "\" font-family=\"sans-serif\" font-size=\"12\" role=\"img\">\n";
  s += "<title>" + Escape(title) + "</title>\n";
  s += "<rect width=\"" + std::to_string(kW) + "\" height=\"" + std::to_string(kH) +
       "\" fill=\"#ffffff\"/>\n";
  s += "<text x=\"" + std::to_string(kLeft) + "\" y=\"24\" font-size=\"15\" font-weight=\"bold\">" +
       Escape(title) + "</text>\n";
  // The label is moved to the middle of the plot's height, 44 + 244 / 2 = 166, before it is
  // turned, so that it rotates about its own anchor.
  s += "<text transform=\"translate(16 " + std::to_string(kTop + (kH - kTop - kBottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\" fill=\"#444\">" + Escape(yLabel) + "</text>\n";
  return s;
}

// The y axis with its grid from 0 to `top`.
std::string YAxis(double top, int decimals, const std::string& unit) {
  std::string s;
  const int plotH = kH - kTop - kBottom;
  // `top` is 1, 2 or 5 times a power of ten: fifths of it are round numbers.
  for (int i = 0; i <= 5; ++i) {
    const double v = top * i / 5;
    // SVG's y grows downwards, so 0 sits at the bottom, y = 288, and the top value at y = 44. With
    // a top of 200 the six lines read 0, 40, 80, 120, 160 and 200.
    const double y = kTop + plotH - plotH * i / 5.0;
    s += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kW - kRight) +
         "\" y1=\"" + Fixed(y, 1) + "\" y2=\"" + Fixed(y, 1) + "\" stroke=\"" +
         (i == 0 ? "#888" : "#e3e3e3") + "\"/>\n";
    s += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + Fixed(y + 4, 1) +
         "\" text-anchor=\"end\" fill=\"#444\">" + Fixed(v, decimals) + unit + "</text>\n";
  }
  return s;
}

std::string Legend(const std::vector<Series>& series) {
  std::string s;
  for (size_t i = 0; i < series.size(); ++i) {
    // Entries start at y = 52 and are 20 units apart, so the order of the series is the order of
    // the legend.
    const int y = kTop + 8 + static_cast<int>(i) * 20;
    const int x = kW - kRight + 16;
    s += "<line x1=\"" + std::to_string(x) + "\" x2=\"" + std::to_string(x + 22) + "\" y1=\"" +
         std::to_string(y) + "\" y2=\"" + std::to_string(y) + "\" stroke=\"" + series[i].colour +
         "\" stroke-width=\"3\"" + (series[i].dashed ? " stroke-dasharray=\"5 4\"" : "") + "/>\n";
    s += "<text x=\"" + std::to_string(x + 28) + "\" y=\"" + std::to_string(y + 4) + "\">" +
         Escape(series[i].name) + "</text>\n";
  }
  return s;
}

// Expects a positive top, by which values are divided, and at least one series, since the starting
// width uses size() - 1 on an unsigned number.
std::string LineChart(const std::string& title, const std::string& yLabel,
                      const std::vector<std::string>& xLabels, const std::string& xTitle,
                      const std::vector<Series>& series, double top, int decimals,
                      const std::string& unit) {
  std::string s = SvgStart(title, yLabel) + YAxis(top, decimals, unit);
  const int plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
  const size_t n = xLabels.size();
  // Points keep 12 units from both sides, running from x = 76 to x = 618. A single label goes in
  // the middle, which also avoids dividing by n - 1 = 0.
  auto x = [&](size_t i) {
    return kLeft + (n <= 1 ? plotW / 2.0 : 12 + (plotW - 24) * static_cast<double>(i) / (n - 1));
  };
  // Values outside the axis are drawn on its edge instead of leaving the plot.
  auto y = [&](double v) { return kTop + plotH - plotH * std::clamp(v / top, 0.0, 1.0); };
  for (size_t i = 0; i < n; ++i) {
    s += "<text x=\"" + Fixed(x(i), 1) + "\" y=\"" + std::to_string(kH - kBottom + 18) +
         "\" text-anchor=\"middle\" fill=\"#444\">" + Escape(xLabels[i]) + "</text>\n";
  }
  s += "<text x=\"" + std::to_string(kLeft + plotW / 2) + "\" y=\"" + std::to_string(kH - 10) +
       "\" text-anchor=\"middle\" fill=\"#444\">" + Escape(xTitle) + "</text>\n";
  // Earlier lines wider, so that a line under an equal one still shows at its edges.
  double width = 2.5 + 1.5 * static_cast<double>(series.size() - 1);
  for (const Series& se : series) {
    std::string points;
    // Stops at the shorter of values and labels, so a series with too few values gives a shorter
    // line.
    for (size_t i = 0; i < se.values.size() && i < n; ++i) {
      points += Fixed(x(i), 1) + "," + Fixed(y(se.values[i]), 1) + " ";
    }
    s += "<polyline fill=\"none\" stroke=\"" + se.colour + "\" stroke-width=\"" +
         Fixed(se.dashed ? 2 : width, 1) + "\"" + (se.dashed ? " stroke-dasharray=\"5 4\"" : "") +
         " points=\"" + points + "\"/>\n";
    if (!se.dashed) {
      for (size_t i = 0; i < se.values.size() && i < n; ++i) {
        s += "<circle cx=\"" + Fixed(x(i), 1) + "\" cy=\"" + Fixed(y(se.values[i]), 1) + "\" r=\"" +
             Fixed(width / 2 + 1.5, 1) + "\" fill=\"" + se.colour + "\"/>\n";
      }
      // With three solid series the widths are 5.5, 4 and 2.5. A dashed series counts towards the
      // starting width but does not take a step, so with one added the solid lines get 7, 5.5 and
      // 4.
      width = std::max(2.5, width - 1.5);
    }
  }
  return s + Legend(series) + "</svg>\n";
}

std::string BarChart(const std::string& title, const std::string& yLabel,
                     const std::vector<std::string>& xLabels, const std::string& xTitle,
                     const std::vector<Series>& series, double top, int decimals,
                     const std::string& unit) {
  std::string s = SvgStart(title, yLabel) + YAxis(top, decimals, unit);
  const int plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
  const size_t n = xLabels.size();
  const double group = static_cast<double>(plotW) / static_cast<double>(std::max<size_t>(1, n));
  // The bars share 80% of a group and leave 10% free at each side. Ten groups over 566 units are
  // 56.6 wide, so three series get bars of about 15.1, drawn one unit narrower to part them. The
  // max calls guard against dividing by zero when there are no labels or series.
  const double bar = group * 0.8 / static_cast<double>(std::max<size_t>(1, series.size()));
  for (size_t i = 0; i < n; ++i) {
    const double gx = kLeft + group * static_cast<double>(i);
    s += "<text x=\"" + Fixed(gx + group / 2, 1) + "\" y=\"" + std::to_string(kH - kBottom + 18) +
         "\" text-anchor=\"middle\" fill=\"#444\">" + Escape(xLabels[i]) + "</text>\n";
    for (size_t k = 0; k < series.size(); ++k) {
      // A missing value counts as 0, so the bar has no height but the others in its group keep
      // their places.
      const double v = i < series[k].values.size() ? series[k].values[i] : 0;
      const double h = plotH * std::clamp(v / top, 0.0, 1.0);
      s += "<rect x=\"" + Fixed(gx + group * 0.1 + bar * static_cast<double>(k), 1) + "\" y=\"" +
           Fixed(kTop + plotH - h, 1) + "\" width=\"" + Fixed(bar - 1, 1) + "\" height=\"" +
           Fixed(h, 1) + "\" fill=\"" + series[k].colour + "\"/>\n";
    }
  }
  s += "<text x=\"" + std::to_string(kLeft + plotW / 2) + "\" y=\"" + std::to_string(kH - 10) +
       "\" text-anchor=\"middle\" fill=\"#444\">" + Escape(xTitle) + "</text>\n";
  return s + Legend(series) + "</svg>\n";
}

// Escapes all headings and cells, so callers pass plain text. It does not compare row lengths with
// the columns; the caller has to keep them equal.
std::string Table(const std::string& corner, const std::vector<std::string>& columns,
                  const std::vector<std::pair<std::string, std::vector<std::string>>>& rows) {
  std::string s = "<table><thead><tr><th>" + Escape(corner) + "</th>";
  for (const std::string& c : columns) s += "<th>" + Escape(c) + "</th>";
  s += "</tr></thead><tbody>\n";
  for (const auto& [name, cells] : rows) {
    s += "<tr><th>" + Escape(name) + "</th>";
    for (const std::string& c : cells) s += "<td>" + Escape(c) + "</td>";
    s += "</tr>\n";
  }
  return s + "</tbody></table>\n";
}

// The id is used unescaped as the section's anchor in the page and as the name of the SVG file, so
// it must be plain, fit for a file name and different from the other charts' ids. The svg field is
// a whole document, which lets the same text serve both places.
struct Chart {
  std::string id, title, svg, table, note;
};

std::vector<Chart> Charts(Figures& f) {
  std::vector<Chart> charts;
  std::vector<std::string> levelLabels;
  for (int l : f.levels) levelLabels.push_back(std::to_string(l));
  using Row = std::pair<std::string, std::vector<std::string>>;

  // Builds one chart and its table from one figure of a Cell, so that both show the same numbers.
  // A fixedTop of 0 means the axis is fitted to the largest value; withLength adds the level's own
  // length as a dashed series.
  auto perLevel = [&](const std::string& id, const std::string& title, const std::string& yLabel,
                      auto value, int decimals, const std::string& unit, double fixedTop,
                      const std::string& note, bool withLength) {
    std::vector<Series> series;
    std::vector<Row> rows;
    double most = 0;
    for (BotSkill b : f.bots) {
      Series se{BotSkillName(b), Colour(b), {}};
      Row row{BotSkillName(b), {}};
      for (int l : f.levels) {
        const double v = value(f.At(b, l));
        se.values.push_back(v);
        row.second.push_back(Fixed(v, decimals) + unit);
        most = std::max(most, v);
      }
      series.push_back(std::move(se));
      rows.push_back(std::move(row));
    }
    if (withLength) {
      Series se{"level length", "#777777", {}, true};
      Row row{"level length", {}};
      for (int l : f.levels) {
        // Tests with count first, so that a level without a recorded length shows 0 and gains no
        // entry in the map.
        const double v = f.levelSeconds.count(l) ? f.levelSeconds[l] : 0;
        se.values.push_back(v);
        row.second.push_back(Fixed(v, 0) + unit);
        most = std::max(most, v);
      }
      series.push_back(std::move(se));
      rows.push_back(std::move(row));
    }
    // The 5% keeps the highest point off the upper edge: 190 becomes 199.5 and gets a top of 200,
    // while 195 becomes 204.75 and gets 500. The win rate passes 100 instead, so that its axis is
    // the same in each report.
    const double top = fixedTop > 0 ? fixedTop : NiceTop(most * 1.05);
    charts.push_back(
        {id, title,
         LineChart(title, yLabel, levelLabels, "level", series, top, top < 10 ? 1 : 0, unit),
         Table("bot \\ level", levelLabels, rows), note});
  };
  perLevel(
      "win-rate", "Win rate per level", "levels won", [](const Cell& c) { return c.WinRate(); }, 0,
      "%", 100, "The share of first tries won, from a fresh start, under each seed.", false);
  perLevel(
      "survival", "Survival time per level", "seconds played",
      [](const Cell& c) { return c.Survival(); }, 1, " s", 0,
      "Seconds played before the first loss, or the whole level when won; the dashed line is the "
      "level's length.",
      true);
  perLevel(
      "coins", "Coins per level", "coins per try", [](const Cell& c) { return c.Coins(); }, 1, "",
      0, "Coins a try earned, the time bonus of a won level included.", false);
  perLevel(
      "harmful", "Harmful shapes per second", "per second",
      [](const Cell& c) { return c.HarmfulPerSecond(); }, 2, "", 0,
      "Enemies and shapes of another kind than the piece's that came onto the screen, per "
      "second of play.",
      false);

  // Where the losses happen.
  std::vector<std::string> binLabels;
  // The chart names each bin by its start, as in 70%, for want of room; the table below gives the
  // whole range, 70–80%.
  for (int i = 0; i < kBins; ++i) binLabels.push_back(std::to_string(i * 10) + "%");
  std::vector<Series> series;
  std::vector<Row> rows;
  double most = 0;
  for (BotSkill b : f.bots) {
    const auto& counts = f.losses[static_cast<int>(b)];
    int total = 0;
    for (int c : counts) total += c;
    Series se{std::string(BotSkillName(b)) + " (" + std::to_string(total) + ")", Colour(b), {}};
    Row row{BotSkillName(b), {}};
    for (int c : counts) {
      // The chart shows shares so that bots with few and many losses can be compared: 3 of 12
      // losses give 25%. The table keeps the plain counts, and a bot without losses gets zeros.
      const double share = total ? 100.0 * c / total : 0;
      se.values.push_back(share);
      row.second.push_back(std::to_string(c));
      most = std::max(most, share);
    }
    series.push_back(std::move(se));
    rows.push_back(std::move(row));
  }
  std::vector<std::string> binColumns;
  for (int i = 0; i < kBins; ++i) {
    binColumns.push_back(std::to_string(i * 10) + "–" + std::to_string(i * 10 + 10) + "%");
  }
  const double top = NiceTop(std::max(1.0, most * 1.05));
  charts.push_back(
      {"losses", "Where in the level the losses happen",
       BarChart("Where in the level the losses happen", "share of a bot's losses", binLabels,
                "time into the level when lost (of its length)", series, top, 0, "%"),
       Table("bot \\ losses in", binColumns, rows),
       "Each bot's losses over all the levels shown, by how far into its level "
       "they came; the legend gives the number of losses."});
  return charts;
}

// Reads the tunings again for display. Problems found on the way are shown in the page and do not
// stop the report.
std::string TuningSection() {
  std::string s = "<h2 id=\"tuning\">The tuning file used</h2>\n";
  const auto text = platform::Asset(level::kLevelsFile);
  std::vector<level::LevelPreset> presets;
  std::vector<std::string> errors;
  if (text) {
    level::ParseLevelPresets(*text, level::kLevelsFile, presets, errors);
  } else {
    presets = level::DefaultLevelPresets();
    errors.push_back("assets/levels.json is not built in: the built-in tunings were used");
  }
  s += "<p><code>assets/" + std::string(level::kLevelsFile) + "</code> as built into this program" +
       (errors.empty() ? "" : ", with problems:") + "</p>\n";
  for (const std::string& e : errors) s += "<p class=\"error\">" + Escape(e) + "</p>\n";
  std::vector<std::string> columns;
  std::vector<std::string> every, length;
  for (size_t i = 0; i < presets.size(); ++i) {
    // Columns are numbered by position, so the first preset is taken as level 1.
    columns.push_back(std::to_string(i + 1));
    every.push_back(Fixed(presets[i].spawnFrequency, 2) + " s");
    length.push_back(Fixed(presets[i].time, 0) + " s");
  }
  s += Table("level", columns, {{"spawn every", every}, {"length", length}});
  if (text) s += "<details><summary>The file</summary><pre>" + Escape(*text) + "</pre></details>\n";
  return s;
}

}  // namespace

// Builds the page purely from its arguments and the built-in tuning file, writing nothing to disk.
// The seconds are the wall-clock time of the whole report, not time played.
std::string ReportPage(const ReportOptions& o, const std::vector<ReportRun>& runs, double seconds,
                       int workers) {
  Figures f = Gather(o, runs);
  std::string bots;
  for (BotSkill b : f.bots) bots += std::string(bots.empty() ? "" : ", ") + BotSkillName(b);
  int stuck = 0;
  for (const ReportRun& r : runs) stuck += r.run.stuck ? 1 : 0;
  std::string s =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Trovique balance report</title>\n<style>\n"
      "body{font-family:sans-serif;margin:24px auto;max-width:1000px;color:#222;padding:0 16px}\n"
      "table{border-collapse:collapse;font-size:13px;margin:8px 0 24px}\n"
      "th,td{border:1px solid #ccc;padding:3px 6px;text-align:right;white-space:nowrap}\n"
      "thead th{background:#f2f2f2}\ntbody th{text-align:left}\n"
      "figure{margin:0}\nsvg{max-width:100%;height:auto}\n.error{color:#b00}\n"
      "pre{background:#f6f6f6;padding:8px;overflow:auto}\n</style>\n</head>\n<body>\n"
      "<h1>Trovique balance report</h1>\n";
  s += "<p>Trovique " + Escape(GameVersion()) + ": bots " + Escape(bots) + " on " +
       std::to_string(f.levels.size()) + " levels × " + std::to_string(o.seeds) +
       " seeds (seeds 1 to " + std::to_string(o.seeds) + "), " + std::to_string(runs.size()) +
       " plays, each the first try of a level from a fresh start; " + std::to_string(workers) +
       " workers, " + Fixed(seconds, 1) + " s.";
  if (stuck) s += " <span class=\"error\">" + std::to_string(stuck) + " plays got stuck.</span>";
  // Fixed text, not derived from BotTraits: when the bots' limits change, this must be changed by
  // hand.
  s += "</p>\n<p>perfect sees every shape, even above the screen, and acts at once; person sees "
       "only the screen, acts on what it saw 250 ms ago and moves at most every 150 ms; novice "
       "reacts in 400 ms and acts on where a shape was, not where it has fallen to.</p>\n";
  for (const Chart& c : Charts(f)) {
    s += "<section id=\"" + c.id + "\">\n<h2>" + Escape(c.title) + "</h2>\n<figure>\n" + c.svg +
         "</figure>\n<p>" + Escape(c.note) + "</p>\n" + c.table + "</section>\n";
  }
  s += TuningSection();
  s += "</body>\n</html>\n";
  return s;
}

// ---- Running the workers -----------------------------------------------------------------------

namespace {

// A worker takes one job at a time on its standard input and answers each with a line on its
// standard output; it ends when its input closes. Handing jobs out as workers finish keeps every
// core busy to the end, whatever the jobs cost.
struct Worker {
  // The parent's ends of the two pipes: in is written and leads to the worker's standard input,
  // out is read. A value of -1 means closed or not started, and the clean-up in RunBalanceReport
  // depends on it.
  pid_t pid = -1;
  int in = -1, out = -1;
  // Output read so far that does not yet end in a newline; one read may bring part of a line.
  std::string pending;
  int busy = 0;  // jobs sent and not yet answered
};

// On failure both pipes are closed again and the worker keeps its -1 values, so that the clean-up
// passes over it.
bool StartWorker(const std::string& program, Worker& w, std::string& error) {
  int toChild[2], fromChild[2];
  // Without O_CLOEXEC, workers started later would inherit copies of this pipe's ends, and closing
  // the input in the parent would then not bring the worker its end of file. The dup2 actions
  // below make copies on descriptors 0 and 1 that do survive the exec.
  if (pipe2(toChild, O_CLOEXEC) != 0) {
    error = "cannot make a pipe";
    return false;
  }
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    error = "cannot make a pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  std::string p = program, flag = "--balance-worker";
  char* argv[] = {p.data(), flag.data(), nullptr};
  // Returns an error number directly instead of setting errno. The path is used as given, without
  // a search in PATH.
  const int rc = posix_spawn(&w.pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up the worker's ends: while it held the writing end of the output pipe,
  // reading would not reach end of file after the worker died.
  close(toChild[0]);
  close(fromChild[1]);
  if (rc != 0) {
    close(toChild[1]);
    close(fromChild[0]);
    w.pid = -1;
    error = "cannot start " + program;
    return false;
  }
  w.in = toChild[1];
  w.out = fromChild[0];
  return true;
}

// Sends the job; false when the worker is gone.
bool Send(Worker& w, const ReportJob& job) {
  const std::string line = JobsText({job}) + "\n";
  size_t done = 0;
  // A write may take part of the line or be interrupted by a signal, so it goes on from where it
  // stopped. The job counts as sent once the whole line is out.
  while (done < line.size()) {
    const ssize_t n = write(w.in, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  ++w.busy;
  return true;
}

// May be called repeatedly: the -1 prevents a second close, which could hit an unrelated
// descriptor that had been given the same number.
void CloseInput(Worker& w) {
  if (w.in >= 0) close(w.in);
  w.in = -1;
}

// The cores this process may run on (a CPU set given with taskset counts, not the machine's).
// A page to open and share: readable by others, unlike the save files.
bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  // Closes before the check, because buffered text may reach the disk as late as this, and a full
  // disk would show up here.
  f.close();
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Asks for the affinity mask first, then falls back on the number of processors online, and on 1
// if that is unknown too.
int Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace

int RunBalanceReport(const ReportOptions& options, std::ostream& log) {
  ReportOptions o = options;
  // Filled in here so that the jobs and the page work from the same list.
  if (o.levels.empty()) o.levels = AllLevels();
  const auto t0 = std::chrono::steady_clock::now();
  // Slow plays (the late levels, the best bots) first, so that no worker is left with a long
  // one at the end.
  std::vector<ReportJob> jobs;
  // For levels 1 and 2, bots perfect and person and two seeds, the queue starts perfect:2:1,
  // perfect:2:2, person:2:1, person:2:2 and then goes on to level 1.
  for (auto l = o.levels.rbegin(); l != o.levels.rend(); ++l) {
    for (BotSkill b : o.bots) {
      for (int s = 1; s <= o.seeds; ++s) jobs.push_back({b, *l, static_cast<uint64_t>(s)});
    }
  }
  const int workers =
      std::max(1, std::min(o.workers > 0 ? o.workers : Cores(), static_cast<int>(jobs.size())));

  // A worker that dies must not take the report with it: its pipe fails instead of signalling.
  struct sigaction ignore {
  }, before{};
  // With the signal ignored, a write to a dead worker returns an error and Send gives false. An
  // ignored signal stays ignored across exec, so the workers inherit this.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);

  // By default the running program starts itself again, which keeps both ends of the job and
  // result formats the same.
  const std::string program = o.program.empty() ? "/proc/self/exe" : o.program;
  std::vector<Worker> running(static_cast<size_t>(workers));
  std::string error;
  bool bad = false;
  size_t next = 0;
  // Hands one job to each worker as it starts. When the queue runs out, the input can be closed at
  // once: the line already in the pipe is still read before the end of file.
  for (Worker& w : running) {
    if (!StartWorker(program, w, error)) {
      log << "trovique: " << error << "\n";
      bad = true;
      break;
    }
    if (next < jobs.size() && !Send(w, jobs[next++])) bad = true;
    if (next >= jobs.size()) CloseInput(w);
  }
  std::vector<ReportRun> runs;
  size_t reported = 0;
  std::vector<pollfd> fds;
  // Runs until all outputs are closed or something has failed. The list is rebuilt each round
  // because finished workers drop out of it.
  for (;;) {
    fds.clear();
    for (const Worker& w : running) {
      if (w.out >= 0) fds.push_back({w.out, POLLIN, 0});
    }
    if (fds.empty() || bad) break;
    // Waits without a time limit, since a play may take long; a worker that dies wakes it too,
    // through the hang-up on its pipe.
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      bad = true;
      break;
    }
    for (Worker& w : running) {
      if (w.out < 0) continue;
      const auto it =
          std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == w.out; });
      if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(w.out, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // End of file is the normal end of a worker whose input was closed after its last answer.
      if (n <= 0) {
        close(w.out);
        w.out = -1;
        CloseInput(w);
        if (w.busy > 0) bad = true;  // it died with a job in hand
        continue;
      }
      w.pending.append(buf, static_cast<size_t>(n));
      // Takes out each complete line and leaves the rest in pending for the next read.
      for (size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
        ReportRun r;
        if (ParseRunLine(std::string_view(w.pending).substr(0, nl), r)) {
          runs.push_back(r);
        } else {
          bad = true;
        }
        w.pending.erase(0, nl + 1);
        --w.busy;
        // The next job goes to the worker that has just answered, so a worker has at most one in
        // hand and a quick one simply takes more of them.
        if (next < jobs.size()) {
          if (!Send(w, jobs[next++])) bad = true;
        }
        // Nothing is left for this worker: closing its input makes it exit, and its end of file
        // then takes it out of the poll list.
        if (next >= jobs.size() && w.busy == 0) CloseInput(w);
      }
      if (runs.size() >= reported + 100) {
        // Integer division rounds down to the hundred, so 257 runs are reported as 200 and the
        // next message comes at 300.
        reported = runs.size() / 100 * 100;
        log << "  " << reported << " of " << jobs.size() << " plays\n" << std::flush;
      }
    }
  }
  // Runs after success and failure alike. The input is closed before waitpid, or a worker still
  // waiting for jobs would not exit and the wait would not end. After a failure this may take as
  // long as the plays still under way.
  for (Worker& w : running) {
    CloseInput(w);
    if (w.out >= 0) close(w.out);
    if (w.pid <= 0) continue;
    int status = 0;
    waitpid(w.pid, &status, 0);
    // Catches a worker that answered its jobs but was then killed or returned an error.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) bad = true;
  }
  // The caller's handling of the signal is put back after the last write to a pipe.
  sigaction(SIGPIPE, &before, nullptr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Also compares the counts, so that a report lacking plays is not written; nothing has been put
  // on disk at this point.
  if (bad || runs.size() != jobs.size()) {
    log << "trovique: the balance report's workers failed (" << runs.size() << " of " << jobs.size()
        << " plays came back)\n";
    return 1;
  }
  // Always in the same order, whichever worker finished first.
  std::sort(runs.begin(), runs.end(), [](const ReportRun& a, const ReportRun& b) {
    return std::tuple(a.job.level, static_cast<int>(a.job.bot), a.job.seed) <
           std::tuple(b.job.level, static_cast<int>(b.job.bot), b.job.seed);
  });

  if (!platform::EnsureDir(o.dir) || !platform::EnsureDir(o.dir + "/charts")) {
    log << "trovique: cannot make the directory " << o.dir << "/charts\n";
    return 1;
  }
  std::string runsText;
  for (const ReportRun& r : runs) runsText += RunLine(r) + "\n";
  const std::string page = ReportPage(o, runs, seconds, workers);
  if (!WriteFile(o.dir + "/runs.jsonl", runsText, error) ||
      !WriteFile(o.dir + "/index.html", page, error)) {
    log << "trovique: " << error << "\n";
    return 1;
  }
  // Each chart on its own too, for documents that show them.
  Figures f = Gather(o, runs);
  // Drawn from the same runs as the page, so these files match the charts inside it. The id gives
  // the name, as in charts/win-rate.svg.
  for (const Chart& c : Charts(f)) {
    if (!WriteFile(o.dir + "/charts/" + c.id + ".svg", c.svg, error)) {
      log << "trovique: " << error << "\n";
      return 1;
    }
  }
  log << "Wrote " << o.dir << "/index.html: " << runs.size() << " plays in " << Fixed(seconds, 1)
      << " s on " << workers << " workers.\n";
  return 0;
}

}  // namespace app
