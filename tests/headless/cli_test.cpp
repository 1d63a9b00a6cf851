// The trovique command line, run as a program: options, mistakes, and a normal exit that saves.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"

// Passed to the spawned program as its environment, so a `setenv` in a test reaches the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program sits next to the test programs in the build directory.
std::string ProgramPath() {
  // `readlink` adds no terminating zero, so the string is built from the returned length. On
  // failure the path is empty, which SetUp treats as a program that is not there and skips the
  // test.
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  return (fs::path(std::string(self, static_cast<size_t>(n))).parent_path() / "trovique").string();
}

// A code of -1 means that the program did not start or was ended by a signal, so it cannot be
// mistaken for a real exit code.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every test gets a fresh temporary directory, which holds the redirected streams and usually the
// game's data too, so tests do not see each other's saves.
class Cli : public testing::Test {
 protected:
  void SetUp() override {
    program_ = ProgramPath();
    if (!fs::exists(program_)) GTEST_SKIP() << "trovique is not built next to the tests";
    // `mkdtemp` replaces the six X characters in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "trovique-cli-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ec;
    // TearDown also runs after a skip in SetUp, when `dir_` is still empty. The `error_code` form
    // keeps a failed removal from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs the program with `args` (no shell), standard input from `input`.
  Outcome Start(std::vector<std::string> args, const std::string& input = "") {
    // Files are used instead of pipes so that the child cannot block on a full pipe while this
    // process sits in `waitpid`. Each call overwrites them, which is why the text is copied into
    // the Outcome before returning.
    const std::string in = dir_ + "/stdin", out = dir_ + "/stdout", err = dir_ + "/stderr";
    // The temporary stream is closed at the end of this statement, so the input is on disk before
    // the child opens it.
    std::ofstream(in) << input;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), program_);
    std::vector<char*> argv;
    // These pointers refer to the strings inside `args`, which must not be changed from here until
    // the spawn; the program name therefore goes in first.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Outcome r;
    pid_t pid = 0;
    // `posix_spawn` takes the path as given, without a PATH search, and returns 0 on success. On
    // failure `r.code` keeps its -1.
    if (posix_spawn(&pid, program_.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  std::string program_, dir_;
};

TEST_F(Cli, HelpListsTheOptions) {
  // Help that was asked for belongs on standard output with code 0, whereas the mistakes below
  // leave standard output empty.
  const Outcome r = Start({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* option :
       {"--headless", "--script",        "--autoplay",   "--level",           "--levels",
        "--bot",      "--seed",          "--data-dir",   "--system-language", "--screen",
        "--ads",      "--notifications", "--screenshot", "--frames",          "--fullscreen",
        "--renderer", "--record",        "--replay",     "--balance-report",  "--seeds",
        "--bots"}) {
    EXPECT_THAT(r.out, testing::HasSubstr(option));
  }
}

// `message` is a fragment that must appear in the error text, not the whole line.
struct Mistake {
  std::vector<std::string> args;
  const char* message;
};

class CliMistakes : public Cli, public testing::WithParamInterface<Mistake> {};

TEST_P(CliMistakes, AreNamedOnStandardErrorWithExitCodeTwo) {
  const Outcome r = Start(GetParam().args);
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, testing::HasSubstr(GetParam().message));
  EXPECT_THAT(r.err, testing::HasSubstr("trovique --help"));
  EXPECT_TRUE(r.out.empty());
}

// Some rows hold a bad value and others a good value in the wrong company: 16 is beyond the last
// level, while 3 is refused because --autoplay is absent. The form of --levels depends on the
// mode: --autoplay wants a single number, so "1-3" fails there, while --balance-report accepts
// levels such as "2,9" and rejects "0-4" for its 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CliMistakes,
    testing::Values(Mistake{{"--bogus"}, "unknown option '--bogus'"},
                    Mistake{{"--seed"}, "option --seed needs a value"},
                    Mistake{{"--seed", "x1"}, "whole number"},
                    Mistake{{"--screen", "1080"}, "WIDTHxHEIGHT"},
                    Mistake{{"--screen", "0x100"}, "WIDTHxHEIGHT"},
                    Mistake{{"--ads", "maybe"}, "complete, skip, fail or none"},
                    Mistake{{"--system-language", "de"}, "en or es"},
                    Mistake{{"--renderer", "vulkan"}, "auto, gpu or software"},
                    Mistake{{"--autoplay", "--level", "16"}, "from 1 to 15"},
                    Mistake{{"--level", "3"}, "go with --autoplay"},
                    Mistake{{"--autoplay", "--script", "-"}, "exclude each other"},
                    Mistake{{"--autoplay", "--bot", "robot"}, "perfect, person or novice"},
                    Mistake{{"--bot", "person"}, "go with --autoplay"},
                    Mistake{{"--autoplay", "--levels", "1-3"}, "whole number from 1 to 1000"},
                    Mistake{{"--record", "x.rec", "--autoplay"}, "--record goes with"},
                    Mistake{{"--replay", "x.rec", "--script", "-"}, "--replay excludes"},
                    Mistake{{"--seeds", "3"}, "go with --balance-report"},
                    Mistake{{"--balance-report", "d", "--levels", "0-4"}, "levels from 1 to 15"},
                    Mistake{{"--balance-report", "d", "--bots", "perfect,robot"},
                            "perfect, person and novice"}));

TEST_F(Cli, AScriptRunsHeadlessAndANormalExitSavesWhatTheGameWrote) {
  const std::string script =
      "{\"cmd\":\"set\",\"key\":\"Coins\",\"int\":42}\n"
      "{\"cmd\":\"state\"}\n"
      "not json\n";
  // The "-" makes the program read the script from standard input, which Start fills with
  // `script`. The malformed last line must get an error reply of its own without changing the exit
  // code.
  const Outcome r = Start({"--script", "-", "--data-dir", dir_, "--seed", "3"}, script);
  EXPECT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> replies;
  for (std::string l; std::getline(lines, l);) replies.push_back(l);
  // Has to be an ASSERT, because the checks below index into the replies.
  ASSERT_EQ(replies.size(), 3u) << r.out;
  EXPECT_EQ(replies[0], "{\"ok\":true}");
  EXPECT_THAT(replies[1], testing::HasSubstr("\"scene\":\"Menu\""));
  EXPECT_THAT(replies[2], testing::StartsWith("{\"ok\":false,\"error\":\"malformed line"));

  // The write was never saved by the game; the exit saved it.
  platform::SettingsStore store(std::make_unique<platform::FileMedium>(dir_ + "/progress.json"));
  store.Load();
  EXPECT_EQ(store.GetInt("Coins", 0), 42);
}

TEST_F(Cli, AHeadlessRunWithoutAScriptSaysWhatItDid) {
  const Outcome r = Start({"--headless", "--frames", "5", "--data-dir", dir_});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, testing::HasSubstr("Ran 5 frames headless"));
  EXPECT_THAT(r.out, testing::HasSubstr("scene \"Menu\""));
}

TEST_F(Cli, AMissingScriptFileIsAnError) {
  const Outcome r = Start({"--script", dir_ + "/nothing.jsonl", "--data-dir", dir_});
  // Code 1 marks a failure met while running; a mistake in the command line itself gives 2.
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, testing::HasSubstr("cannot read the script"));
}

TEST_F(Cli, AReplayOfARecordedRunEndsInTheSameSaveAndPicture) {
  const std::string script =
      "{\"cmd\":\"frames\",\"n\":30}\n"
      "{\"cmd\":\"set\",\"key\":\"Coins\",\"int\":7}\n"
      "{\"cmd\":\"press\",\"object\":\"MenuToLevelsButton\"}\n"
      "{\"cmd\":\"wait\",\"seconds\":3}\n"
      "{\"cmd\":\"press\",\"object\":\"LevelButton1\"}\n"
      "{\"cmd\":\"wait\",\"seconds\":2}\n"
      "{\"cmd\":\"key\",\"key\":\"Right\"}\n"
      "{\"cmd\":\"wait\",\"seconds\":1}\n"
      "{\"cmd\":\"screenshot\",\"path\":\"" +
      dir_ + "/run.png\"}\n";
  const std::string rec = dir_ + "/run.rec";
  // The run and its replay get separate data directories, so neither starts from the other's save.
  // The replay is given no seed or screen size, so equal results require the recording to supply
  // them.
  const Outcome run = Start({"--script", "-", "--data-dir", dir_ + "/run", "--seed", "12",
                             "--screen", "270x480", "--record", rec},
                            script);
  ASSERT_EQ(run.code, 0) << run.err;
  // A build without a renderer cannot produce the picture, so the comparison is skipped, but the
  // recorded run must still have exited with 0.
  if (run.out.find("no renderer is built in") != std::string::npos) GTEST_SKIP();

  const Outcome replay =
      Start({"--replay", rec, "--data-dir", dir_ + "/replay", "--screenshot", dir_ + "/rep.png"});
  ASSERT_EQ(replay.code, 0) << replay.err;
  EXPECT_THAT(replay.out, testing::HasSubstr("frames; scene \"Levels\""));
  EXPECT_EQ(Slurp(dir_ + "/replay/progress.json"), Slurp(dir_ + "/run/progress.json"));
  // Two absent pictures would both read as empty and compare equal, so this check gives the next
  // one its meaning.
  EXPECT_FALSE(Slurp(dir_ + "/run.png").empty());
  EXPECT_EQ(Slurp(dir_ + "/rep.png"), Slurp(dir_ + "/run.png"));

  // A damaged recording is refused with a message, and nothing is played.
  std::string text = Slurp(rec);
  // One letter changes and the length stays the same. If the text were not found, `replace` would
  // throw and the test would fail.
  text.replace(text.find("k "), 1, "x");
  std::ofstream(rec, std::ios::binary | std::ios::trunc) << text;
  const Outcome bad = Start({"--replay", rec});
  EXPECT_EQ(bad.code, 1);
  EXPECT_THAT(bad.err, testing::HasSubstr("is damaged"));
  EXPECT_THAT(bad.err, testing::HasSubstr("cannot be replayed"));
  EXPECT_THAT(bad.out, testing::Not(testing::HasSubstr("Replayed")));
}

// The report's figures are those of the bot played directly, one level and seed at a time.
TEST_F(Cli, TheBalanceReportCountsWhatDirectAutoplayRunsShow) {
  // Two seeds, two bots and two levels make 2 * 2 * 2 = 8 plays.
  const Outcome r = Start({"--balance-report", dir_ + "/report", "--seeds", "2", "--bots",
                           "perfect,novice", "--levels", "2,9"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, testing::HasSubstr("8 plays"));
  const std::string page = Slurp(dir_ + "/report/index.html");
  for (const char* part :
       {"<svg", "Win rate per level", "Survival time per level", "Coins per level",
        "Harmful shapes per second", "Where in the level the losses happen", "levels.json"}) {
    EXPECT_THAT(page, testing::HasSubstr(part));
  }
  EXPECT_THAT(page, testing::Not(testing::HasSubstr("<script")));

  std::istringstream runs(Slurp(dir_ + "/report/runs.jsonl"));
  int checked = 0;
  for (std::string line; std::getline(runs, line);) {
    // A minimal reader for flat JSON lines: it takes what stands between `"name":` and the next
    // comma or brace. The 3 skips two quotes and the colon, so `"level":2,` gives 2. It would cut
    // short a string value that contains a comma.
    const auto field = [&](const std::string& name) {
      const size_t at = line.find("\"" + name + "\":");
      EXPECT_NE(at, std::string::npos) << name << " in " << line;
      const size_t from = at + name.size() + 3;
      return line.substr(from, line.find_first_of(",}", from) - from);
    };
    std::string bot = field("bot");
    // String values come back with their quotes, which must go before the name can serve as an
    // option value.
    bot = bot.substr(1, bot.size() - 2);
    const std::string level = field("level"), seed = field("seed");
    // Each direct run has its own data directory, so progress saved by one cannot influence
    // another: bot perfect on level 2 with seed 1 uses "direct-perfect21".
    const Outcome direct = Start({"--autoplay", "--bot", bot, "--level", level, "--seed", seed,
                                  "--data-dir", dir_ + "/direct-" + bot + level + seed});
    const std::string first = direct.out.substr(0, direct.out.find('\n'));
    char expected[160];
    // The report's seconds are rounded to one decimal before comparing, to match the form of the
    // direct run's first line.
    std::snprintf(expected, sizeof expected, "level %s: %s, coins %s, time %.1f s", level.c_str(),
                  field("won") == "true" ? "won" : "lost", field("coins").c_str(),
                  std::stod(field("seconds")));
    EXPECT_THAT(first, testing::StartsWith(expected)) << line;
    ++checked;
  }
  // Without this count an empty runs file would pass, since the loop would check nothing.
  EXPECT_EQ(checked, 8);
}

// Runs the program with its standard input on a pipe kept open, as a driving tool does.
struct Running {
  // A pid of -1 means that nothing was started. `in` is the write end of the child's standard
  // input, and the caller has to close it.
  pid_t pid = -1;
  int in = -1;
};

Running StartPiped(const std::string& program, std::vector<std::string> args,
                   const std::string& dir, const std::vector<std::string>& env) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
  // The child must not keep a write end of its own input pipe, or it could never see the end of
  // that input.
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  const std::string out = dir + "/stdout", err = dir + "/stderr";
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  envs.insert(envs.end(), env.begin(), env.end());
  // Pointers are gathered once `envs` is complete, because growing the vector moves its strings
  // and would leave earlier pointers dangling.
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  Running r;
  // The pid's value is not specified after a failed spawn, so it is set back to -1 for the
  // caller's check.
  if (posix_spawn(&r.pid, program.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) r.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  ::close(fds[0]);
  // Handing over the open write end keeps the child's input from ending, so a script run stays
  // waiting for its next line.
  r.in = fds[1];
  return r;
}

// True once the process has its own handler for `sig` (the SigCgt mask of /proc).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      // The mask is hexadecimal with signal n at bit n - 1: SIGTERM, 15, is bit 14, or 0x4000.
      // `stoull` skips the blank space after the label.
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (sig - 1)) & 1;
    }
  }
  return false;
}

// "script" and "headless" add their own options in the test; "window" matches neither branch and
// runs with the common options alone.
struct QuitBySignal {
  const char* mode;
  int sig;
};

class CliSignals : public Cli, public testing::WithParamInterface<QuitBySignal> {};

// A shutdown, Ctrl+C or a closed terminal: the developer option's write, which no save followed,
// is on the disk afterwards, and the exit is a normal one.
TEST_P(CliSignals, EndTheRunAsANormalQuitDoes) {
  const std::string mode = GetParam().mode;
  std::vector<std::string> args = {"--data-dir", dir_, "--open-levels"};
  if (mode == "script") args.insert(args.end(), {"--script", "-"});
  // At 60 frames per second this is an hour of game time, so that the run is still going when the
  // signal comes.
  if (mode == "headless") args.insert(args.end(), {"--headless", "--frames", "216000"});
  // The window on SDL's dummy video driver, as in the other window tests.
  Running r = StartPiped(program_, args, dir_, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(r.pid, 0);
  // Waits up to 600 * 10 ms = 6 s for the handler. A signal sent before it is installed would take
  // the default action and kill the process, which the WIFEXITED check below reports as a failure.
  for (int i = 0; i < 600 && !Catches(r.pid, GetParam().sig); ++i) ::usleep(10000);
  ::usleep(300000);  // well into the run
  ASSERT_EQ(::kill(r.pid, GetParam().sig), 0);
  // The pipe is closed after the wait, not before, so a script run ends because of the signal and
  // not because its input ran out.
  int status = 0;
  ::waitpid(r.pid, &status, 0);
  ::close(r.in);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n"
                                 << Slurp(dir_ + "/stderr");
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(dir_ + "/stderr");
  platform::SettingsStore store(std::make_unique<platform::FileMedium>(dir_ + "/progress.json"));
  store.Load();
  // The fallback of 1 is what would be read had nothing been saved, so 11 shows that the write
  // reached the disk.
  EXPECT_EQ(store.GetInt("MaxLevelReached", 1), 11);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliSignals,
    testing::Values(QuitBySignal{"script", SIGTERM}, QuitBySignal{"script", SIGINT},
                    QuitBySignal{"script", SIGHUP}, QuitBySignal{"headless", SIGTERM},
                    QuitBySignal{"headless", SIGHUP}, QuitBySignal{"window", SIGTERM},
                    QuitBySignal{"window", SIGINT}, QuitBySignal{"window", SIGHUP}),
    [](const testing::TestParamInfo<QuitBySignal>& i) {
      // Gives readable names such as script_15 for SIGTERM, built from letters, digits and
      // underscores as GoogleTest requires.
      return std::string(i.param.mode) + "_" + std::to_string(i.param.sig);
    });

// The About panel's link, pressed in a driven run: recorded, and no browser is started.
TEST_F(Cli, AHeadlessRunRecordsTheLinkAndStartsNoBrowser) {
  const std::string bin = dir_ + "/bin", marker = dir_ + "/opened";
  fs::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$@\" > '" << marker << "'\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (bin + ":" + (path ? path : "")).c_str(), 1);
  const std::string script =
      "{\"cmd\":\"wait\",\"seconds\":3}\n"
      "{\"cmd\":\"press\",\"object\":\"MenuToOptionsButton\"}\n"
      "{\"cmd\":\"wait\",\"seconds\":3}\n"
      "{\"cmd\":\"press\",\"object\":\"OptionsToAboutButton\"}\n"
      "{\"cmd\":\"wait\",\"seconds\":3}\n"
      "{\"cmd\":\"press\",\"object\":\"OpenUrlButton\"}\n"
      "{\"cmd\":\"state\"}\n";
  const Outcome r = Start({"--script", "-", "--data-dir", dir_}, script);
  ::setenv("PATH", path ? path : "", 1);
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> replies;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) replies.push_back(l);
  // Seven commands give seven replies, so index 5 answers the press on the link and index 6 the
  // state that must list it as opened.
  ASSERT_EQ(replies.size(), 7u) << r.out;
  EXPECT_THAT(replies[5], testing::StartsWith("{\"ok\":true")) << replies[5];
  EXPECT_THAT(replies[6], testing::HasSubstr("\"opened\":[\"http"));
  EXPECT_THAT(r.err, testing::HasSubstr("not opened: a headless run starts no browser"));
  ::usleep(200000);  // an opener, had one started, would have written by now
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
