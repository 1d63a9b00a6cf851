// Bad files: every way the progress file can be found damaged or replaced, each with the log line
// it gives, what is kept aside and what is written after. Only a file that cannot be read at all
// costs the progress; a bad value costs only itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/log.h"
#include "reliability.h"

namespace {

using namespace reliability;
using platform::LogLevel;

// Each table row damages a progress file in its own way, and RunCase takes it through one whole
// life: damage, load, log and aside checks, then a new value, a save and a read back. The bytes
// are captured before the load, because loading may move the file away. Checks add text to a
// string instead of asserting, so the same function serves in the test process and in a forked
// child that has given up root. The child's text comes back to the parent through a pipe.
enum class Aside { None, Moved, Copied };

struct BadFile {
  const char* name;
  // Puts the damage in place; the file is `path` in `dir`.
  std::function<void(const std::string& dir, const std::string& path)> make;
  LogLevel level;    // of the line that names the damage
  const char* line;  // a part of that line ("" : no line at all)
  Aside aside;       // what is kept aside as "<path>.corrupt-1"
  const char* kept;  // a key that must still read as stored ("" : none), its value 7
  // What Flush must return after the new value is set. When false, the old file must also still
  // hold its bytes.
  bool saveWorks = true;
  bool asOwner = false;  // file permissions decide: run as an ordinary user even under root
};

// A fragment without braces, placed after the damaged entry. Its 7s show that one bad value does
// not take its neighbours with it.
constexpr const char* kGoodRest = R"("MaxLevelReached": 7, "SelectedLevel": 7)";

// `ints` must not be empty, since a comma always follows it. WithInts(R"("Coins": 5)") gives
// {"ints": {"Coins": 5, "MaxLevelReached": 7, "SelectedLevel": 7}, "floats": {}}.
std::string WithInts(const std::string& ints, const std::string& floats = "") {
  return R"({"ints": {)" + ints + ", " + kGoodRest + R"(}, "floats": {)" + floats + "}}";
}

void Text(const std::string& path, const std::string& text) {
  Write(path, text);
}

// The numbers sit just past a limit: 4294967296 is 2 to the 32nd, and 1e39 fits a double but not a
// float, whose largest value is about 3.4e38. Truncated cuts its text after 30 bytes, inside the
// key MaxLevelReached.
const BadFile kCases[] = {
    {"Garbage", [](auto&, auto& p) { Text(p, "Coins=5\n\x01\x02"); }, LogLevel::Error,
     "could not be read", Aside::Moved, ""},
    {"Empty", [](auto&, auto& p) { Text(p, ""); }, LogLevel::Error, "not a JSON object",
     Aside::Moved, ""},
    {"Truncated", [](auto&, auto& p) { Text(p, WithInts(R"("Coins": 5)").substr(0, 30)); },
     LogLevel::Error, "could not be read", Aside::Moved, ""},
    {"Array", [](auto&, auto& p) { Text(p, "[1, 2, 3]"); }, LogLevel::Error, "not a JSON object",
     Aside::Moved, ""},
    {"NoSections", [](auto&, auto& p) { Text(p, R"({"Coins": 5})"); }, LogLevel::Error,
     "missing \"ints\"", Aside::Moved, ""},
    {"TextAsInt", [](auto&, auto& p) { Text(p, WithInts(R"("Coins": "5")")); }, LogLevel::Warning,
     "\"Coins\" is not a whole number", Aside::Copied, "MaxLevelReached"},
    {"FractionAsInt", [](auto&, auto& p) { Text(p, WithInts(R"("Coins": 1.5)")); },
     LogLevel::Warning, "\"Coins\" is not a whole number", Aside::Copied, "MaxLevelReached"},
    {"IntOutOfRange", [](auto&, auto& p) { Text(p, WithInts(R"("Coins": 4294967296)")); },
     LogLevel::Warning, "(read 4294967296)", Aside::Copied, "MaxLevelReached"},
    {"FloatTooLarge",
     [](auto&, auto& p) { Text(p, WithInts(R"("Coins": 7)", R"("MusicVolume": 1e39)")); },
     LogLevel::Warning, "\"MusicVolume\" is not a finite", Aside::Copied, "Coins"},
    {"FloatAsText",
     [](auto&, auto& p) { Text(p, WithInts(R"("Coins": 7)", R"("MusicVolume": null)")); },
     LogLevel::Warning, "\"MusicVolume\" is not a finite", Aside::Copied, "Coins"},
    {"HugeKey",
     [](auto&, auto& p) { Text(p, WithInts("\"" + std::string(100000, 'k') + "\": 1")); },
     LogLevel::Warning, "a key of 100000 bytes", Aside::Copied, "MaxLevelReached"},
    {"Bom", [](auto&, auto& p) { Text(p, "\xef\xbb\xbf" + WithInts(R"("Coins": 7)")); },
     LogLevel::Error, "", Aside::None, "Coins"},
    {"RawNul", [](auto&, auto& p) { Text(p, std::string("{\"ints\": {\"Co\0ins\": 1}}", 22)); },
     LogLevel::Error, "could not be read", Aside::Moved, ""},
    {"EscapedNulInAKey",
     [](auto&, auto& p) { Text(p, WithInts(R"("Co\u0000ins": 7, "Coins": 7)")); }, LogLevel::Error,
     "", Aside::None, "Coins"},
    {"FolderInPlace", [](auto&, auto& p) { fs::create_directories(p + "/inside"); },
     LogLevel::Error, "it is a folder", Aside::Moved, ""},
    {"LinkInPlace",
     [](auto& d, auto& p) {
       // The target is a perfectly good store, yet no value may be kept: the link itself is the
       // damage. RunCase compares the target's text at the end.
       Text(d + "/elsewhere.json", WithInts(R"("Coins": 7)"));
       fs::create_symlink(d + "/elsewhere.json", p);
     },
     LogLevel::Error, "symbolic link", Aside::Moved, ""},
    {"FolderInPlaceOfTheTemporaryFile",
     [](auto&, auto& p) {
       // Both temporary names are taken by folders, and saveWorks stays true, so the save has to
       // succeed all the same.
       Text(p, WithInts(R"("Coins": 7)"));
       fs::create_directories(p + ".tmp");
       fs::create_directories(p + ".tmp-00000000");
     },
     LogLevel::Error, "", Aside::None, "Coins"},
    {"Unreadable",
     [](auto&, auto& p) {
       // Written before the mode drops to 0, after which an ordinary user could no longer open it.
       Text(p, WithInts(R"("Coins": 7)"));
       ::chmod(p.c_str(), 0);
     },
     LogLevel::Error, "Permission denied", Aside::Moved, "", true, true},
    {"ReadOnlyFolder",
     [](auto& d, auto& p) {
       // Mode 0500 still lets the owner list and enter the folder, so the load works, but no file
       // can be created or renamed in it.
       Text(p, WithInts(R"("Coins": 7)"));
       ::chmod(d.c_str(), 0500);
     },
     LogLevel::Error, "", Aside::None, "Coins", false, true},
};

// Runs one case; what went wrong, or nothing.
std::string RunCase(const BadFile& c, const std::string& dir) {
  // One line per failed check. A failure does not end the case, so one run shows everything that
  // went wrong.
  std::string failures;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) failures += what + "\n";
  };
  const std::string path = dir + "/progress.json";
  std::string before;
  c.make(dir, path);
  std::error_code ec;
  // symlink_status does not follow links, so `before` stays empty for a link as well as for a
  // folder.
  if (fs::is_regular_file(fs::symlink_status(path, ec))) before = Read(path);

  // Declared before the store, which holds a pointer to it, so that it is destroyed after the
  // store.
  platform::Log log;
  log.SetEcho(false);
  auto store =
      std::make_unique<platform::SettingsStore>(std::make_unique<platform::FileMedium>(path), &log);
  store->Load();
  std::string lines;
  for (const auto& l : log.Lines()) lines += std::string(LevelName(l.level)) + ": " + l.text + "\n";
  if (*c.line) {
    bool found = false;
    // Level and text must match on the same line; the right words at another level do not count.
    for (const auto& l : log.Lines())
      found |= l.level == c.level && l.text.find(c.line) != std::string::npos;
    expect(found,
           std::string("no ") + LevelName(c.level) + " line with \"" + c.line + "\" in:\n" + lines);
  } else {
    expect(log.Lines().empty(), "log lines where none belong:\n" + lines);
  }
  if (*c.kept) {
    // The fallback 0 differs from the stored 7, so a lost key cannot pass for a kept one.
    expect(store->GetInt(c.kept, 0) == 7, std::string(c.kept) + " did not keep its value");
  } else {
    expect(store->Values().empty(), "values kept from a file that could not be read");
  }
  const std::string aside = path + ".corrupt-1";
  switch (c.aside) {
    case Aside::None:
      expect(!fs::exists(fs::symlink_status(aside, ec)), "something was kept aside");
      break;
    case Aside::Moved:
      expect(fs::exists(fs::symlink_status(aside, ec)), "nothing kept aside");
      expect(!fs::exists(fs::symlink_status(path, ec)), "the bad file is still in place");
      // An empty `before` has nothing to compare, and a link moved aside would be read through to
      // its target.
      if (!before.empty() && !fs::is_symlink(aside)) {
        ::chmod(aside.c_str(), 0600);
        expect(Read(aside) == before, "what was kept aside differs from the file");
      }
      break;
    case Aside::Copied:
      // Here the file stays usable, so its original bytes must be copied before the next save
      // replaces them with the cleaned values.
      expect(Read(aside) == before, "the copy kept aside differs from the file");
      expect(store->Dirty(), "the cleaned values are not due to be written");
      break;
  }

  // What is written after.
  store->SetInt("Coins", 3);
  store->Save();
  const bool saved = store->Flush();
  expect(saved == c.saveWorks, saved ? "a save worked where it cannot" : "the save failed");
  if (c.saveWorks) {
    expect(fs::is_regular_file(fs::symlink_status(path, ec)), "no regular file written");
    platform::StoreValues values;
    std::string error;
    std::vector<std::string> warnings;
    expect(platform::ParseStore(Read(path), values, error, &warnings) && warnings.empty(),
           "what was written does not read back cleanly");
    expect(values.count("Coins") && values["Coins"].i == 3, "the new value was not written");
    // Coins has just been set to 3, so only another kept key can still be 7.
    if (*c.kept && std::string(c.kept) != "Coins") {
      expect(values.count(c.kept) && values[c.kept].i == 7, "a kept value was not written");
    }
    struct stat st {};
    expect(::stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600, "the file is not 0600");
  } else {
    expect(log.Contains("Saving progress failed"), "the failed save is not on the log");
    expect(store->LastSaveFailed(), "LastSaveFailed does not say so");
    expect(Read(path) == before, "the file changed");
  }
  if (std::string(c.name) == "LinkInPlace") {
    expect(Read(dir + "/elsewhere.json") == WithInts(R"("Coins": 7)"), "the link's target changed");
  }
  return failures;
}

class BadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreReportedKeptAsideAndWrittenOverSafely) {
  const BadFile& c = GetParam();
  TempDir dir;
  // The 0700 set afterwards undoes a case's 0500, which would keep the folder's contents from
  // being deleted.
  if (!c.asOwner || ::geteuid() != 0) {
    const std::string failures = RunCase(c, dir.Path());
    EXPECT_TRUE(failures.empty()) << failures;
    ::chmod(dir.Path().c_str(), 0700);
    return;
  }
  // Under root, permissions decide nothing: the case runs as an ordinary user, in a child.
  const std::string sub = dir.File("user");
  fs::create_directories(sub);
  ASSERT_EQ(::chown(sub.c_str(), 65534, 65534), 0);
  ::chmod(dir.Path().c_str(), 0711);  // the user may pass through to its own folder
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string failures;
    // The group goes first: once the user is changed, the process no longer has the right to
    // change its group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
      failures = "cannot become an ordinary user";
    } else {
      failures = RunCase(c, sub);
      ::chmod(sub.c_str(), 0700);
    }
    // _exit skips destructors and exit handlers, so the child does not run the parent's cleanup of
    // the shared folder.
    if (!failures.empty() && ::write(pipeFds[1], failures.data(), failures.size()) < 0) _exit(2);
    _exit(0);
  }
  ::close(pipeFds[1]);
  std::string failures;
  char buf[4096];
  // The loop ends only when no write end is open, hence the close just before it. Reading comes
  // before waitpid, since a child with more text than the pipe holds would otherwise block for
  // ever.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) failures.append(buf, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(sub.c_str(), 0700);
  // A child that crashes may send no text, so its exit status is checked as well.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(failures.empty()) << failures;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadFile>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
