// The settings store: defaults per type, reads that see writes at once, the file medium (save and
// reload, a killed process loses only what no save followed, a bad file kept aside).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

using platform::FileMedium;
using platform::Log;
using platform::SettingsStore;

namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A store on the file, loaded, reporting to `log`.
std::unique_ptr<SettingsStore> Open(const std::string& path, Log& log) {
  log.SetEcho(false);
  auto s = std::make_unique<SettingsStore>(std::make_unique<FileMedium>(path), &log);
  s->Load();
  return s;
}

TEST(Store, ReadsGiveTheirDefaultUntilAWriteOfThatType) {
  SettingsStore s;
  s.Load();
  EXPECT_EQ(s.GetInt("Coins", 0), 0);
  EXPECT_EQ(s.GetInt("MaxLevelReached", 1), 1);
  EXPECT_EQ(s.GetFloat("MusicVolume", 0.2f), 0.2f);
  EXPECT_FALSE(s.HasKey("Coins"));

  s.SetInt("Coins", 12);
  s.SetFloat("MusicVolume", 0.5f);
  EXPECT_TRUE(s.HasKey("Coins"));
  EXPECT_EQ(s.GetInt("Coins", 0), 12);  // seen at once, no save needed
  EXPECT_EQ(s.GetFloat("MusicVolume", 0.2f), 0.5f);
  EXPECT_FALSE(s.HasKey("coins"));  // keys are case-sensitive
  EXPECT_EQ(s.GetInt("coins", -1), -1);
  // A key read as the other type gives the default.
  EXPECT_EQ(s.GetFloat("Coins", 7.5f), 7.5f);
  EXPECT_EQ(s.GetInt("MusicVolume", 3), 3);
  // A write of the other type replaces the value.
  s.SetFloat("Coins", 1.5f);
  EXPECT_EQ(s.GetInt("Coins", 0), 0);
  EXPECT_EQ(s.GetFloat("Coins", 0), 1.5f);

  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("Coins"));
  EXPECT_EQ(s.GetFloat("MusicVolume", 0.2f), 0.2f);
}

TEST(Store, SaveThenReloadFromTheFileGivesBackEveryValueExactly) {
  TempDir dir;
  const std::string path = dir.File("sub/progress.json");  // the directory is made on save
  Log log;
  {
    auto s = Open(path, log);
    s->SetInt("Coins", 1234);
    s->SetInt("Low", INT_MIN);
    s->SetInt("High", INT_MAX);
    s->SetFloat("MusicVolume", 0.2f);
    s->SetFloat("Tiny", 1e-7f);
    s->SetFloat("Negative", -3.25f);
    s->SetFloat("NegativeZero", -0.0f);
    s->SetInt("Espa\xc3\xb1ol \"quoted\"", 1);
    ASSERT_TRUE(s->Save() && s->Flush());
    EXPECT_FALSE(s->Dirty());
  }
  auto s = Open(path, log);
  EXPECT_EQ(s->GetInt("Coins", 0), 1234);
  EXPECT_EQ(s->GetInt("Low", 0), INT_MIN);
  EXPECT_EQ(s->GetInt("High", 0), INT_MAX);
  EXPECT_EQ(s->GetFloat("MusicVolume", 0), 0.2f);
  EXPECT_EQ(s->GetFloat("Tiny", 0), 1e-7f);
  EXPECT_EQ(s->GetFloat("Negative", 0), -3.25f);
  EXPECT_TRUE(std::signbit(s->GetFloat("NegativeZero", 1)));
  EXPECT_EQ(s->GetInt("Espa\xc3\xb1ol \"quoted\"", 0), 1);
  EXPECT_EQ(s->Values().size(), 8u);
  EXPECT_TRUE(log.Lines().empty());

  // Only the owner may read or write the file, and no temporary file is left behind.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
    names.push_back(e.path().filename().string());
  }
  EXPECT_THAT(names, testing::ElementsAre("progress.json"));
}

// Something planted at the old fixed temporary name, or the umask, decides nothing: the writer
// makes a new file of its own, 0600, and never writes through a link.
TEST(Store, PlantedLinksAndStaleTemporaryFilesAreNeitherFollowedNorReused) {
  TempDir dir;
  const std::string path = dir.File("progress.json");
  const std::string victim = dir.File("victim.txt");
  Write(victim, "not the game's");
  fs::create_symlink(victim, path + ".tmp");
  Write(path + ".tmp-00000000", "stale");
  ::chmod((path + ".tmp-00000000").c_str(), 0666);
  const mode_t old = ::umask(0);
  Log log;
  auto s = Open(path, log);  // removes what crashes left behind
  s->SetInt("Coins", 7);
  ASSERT_TRUE(s->Save() && s->Flush());
  ::umask(old);

  EXPECT_EQ(Read(victim), "not the game's");
  EXPECT_FALSE(fs::is_symlink(path));
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
  EXPECT_FALSE(fs::exists(path + ".tmp-00000000"));
  EXPECT_EQ(Open(path, log)->GetInt("Coins", 0), 7);

  // The reminder schedule uses the same writer.
  const std::string other = dir.File("notifications.json");
  fs::create_symlink(victim, other + ".tmp");
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(other, "{}", error)) << error;
  EXPECT_EQ(Read(victim), "not the game's");
  EXPECT_EQ(Read(other), "{}");
}

// However many copies earlier bad files left, the next one gets a new name.
TEST(Store, KeptAsideCopiesAreNeverOverwritten) {
  TempDir dir;
  const std::string path = dir.File("progress.json");
  for (int n = 1; n <= 999; ++n) Write(path + ".corrupt-" + std::to_string(n), "old");
  Write(path, "{broken");
  Log log;
  auto s = Open(path, log);
  EXPECT_EQ(Read(path + ".corrupt-1000"), "{broken");
  EXPECT_EQ(Read(path + ".corrupt-999"), "old");
  EXPECT_TRUE(log.Contains("kept aside as " + path + ".corrupt-1000"));
}

// A medium that holds every write until the test lets it go, as a slow disk would. What it saw
// outlives it, for the test to look at after the store has gone.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false, fail = false;
  int started = 0;
  std::vector<std::string> texts;
  void Let(bool go) {
    std::lock_guard<std::mutex> lock(m);
    open = go;
    cv.notify_all();
  }
  void WaitStarted(int n) {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return started >= n; });
  }
};

class SlowMedium : public platform::StoreMedium {
 public:
  explicit SlowMedium(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  bool Load(platform::StoreValues&, std::string&) override { return true; }
  bool Save(const platform::StoreValues&, std::string&) override { return true; }
  bool WritesInBackground() const override { return true; }
  bool WriteText(std::string_view text, std::string& error) override {
    std::unique_lock<std::mutex> lock(gate_->m);
    ++gate_->started;
    gate_->cv.notify_all();
    gate_->cv.wait(lock, [&] { return gate_->open; });
    gate_->texts.emplace_back(text);
    if (gate_->fail) error = "the disk is full";
    return !gate_->fail;
  }

 private:
  std::shared_ptr<Gate> gate_;
};

// The frame never waits on the disk: a save returns while the write is still going, saves that
// come meanwhile are written as one, and the store finishes them all before it goes.
TEST(Store, SavesGoToAWriterThreadThatCoalescesAndFinishesBeforeTheEnd) {
  auto gate = std::make_shared<Gate>();
  Gate& medium = *gate;
  Log log;
  log.SetEcho(false);
  {
    SettingsStore s(std::make_unique<SlowMedium>(gate), &log);
    s.Load();
    s.SetInt("Coins", 1);
    EXPECT_TRUE(s.Save());  // returns with the write held up
    medium.WaitStarted(1);
    for (int c = 2; c <= 5; ++c) {
      s.SetInt("Coins", c);
      s.Save();
    }
    medium.Let(true);
    EXPECT_TRUE(s.Flush());
    ASSERT_EQ(medium.texts.size(), 2u);  // the first, then the last of the four that waited
    EXPECT_THAT(medium.texts[0], testing::HasSubstr("\"Coins\": 1"));
    EXPECT_THAT(medium.texts[1], testing::HasSubstr("\"Coins\": 5"));
    medium.Let(false);
    s.SetInt("Coins", 6);
    s.Save();
    medium.WaitStarted(3);
    medium.Let(true);
  }  // the store's end waits for the write of 6
  ASSERT_EQ(medium.texts.size(), 3u);
  EXPECT_THAT(medium.texts[2], testing::HasSubstr("\"Coins\": 6"));
}

TEST(Store, AFailedWriteIsReportedOnceAndLastSaveFailedSaysSo) {
  auto gate = std::make_shared<Gate>();
  gate->open = true;
  gate->fail = true;
  Log log;
  log.SetEcho(false);
  SettingsStore s(std::make_unique<SlowMedium>(gate), &log);
  s.Load();
  for (int i = 0; i < 3; ++i) {
    s.SetInt("Coins", i);
    s.Save();
    s.Flush();
  }
  EXPECT_TRUE(s.LastSaveFailed());
  int reports = 0;
  for (const auto& l : log.Lines()) reports += l.text.find("the disk is full") != std::string::npos;
  EXPECT_EQ(reports, 1);
  {
    std::lock_guard<std::mutex> lock(gate->m);
    gate->fail = false;
  }
  s.Save();
  EXPECT_TRUE(s.Flush());
  EXPECT_FALSE(s.LastSaveFailed());
}

// Writes that belong together reach the medium in one save.
TEST(Store, ABatchMakesItsSavesOne) {
  auto owned = std::make_unique<platform::MemoryMedium>();
  auto& medium = *owned;
  SettingsStore s(std::move(owned));
  s.Load();
  int hooked = 0;
  s.SetSaveHook([&](int) { ++hooked; });
  {
    platform::SaveBatch batch(s);
    s.SetInt("Coins", 5);
    s.Save();
    EXPECT_EQ(medium.saves, 0);
    {
      platform::SaveBatch inner(s);
      s.SetInt("Upgrade", 1);
      s.Save();
    }
    EXPECT_EQ(medium.saves, 0);
  }
  EXPECT_EQ(medium.saves, 1);
  EXPECT_EQ(medium.saved.at("Coins").i, 5);
  EXPECT_EQ(medium.saved.at("Upgrade").i, 1);
  EXPECT_EQ(hooked, 2);
}

TEST(Store, NonFiniteFloatsAreNeverStoredNorWritten) {
  TempDir dir;
  Log log;
  auto s = Open(dir.File("progress.json"), log);
  s->SetFloat("MusicVolume", 0.5f);
  s->SetFloat("MusicVolume", std::numeric_limits<float>::infinity());
  s->SetFloat("EffectsVolume", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(s->GetFloat("MusicVolume", 0), 0.5f);
  EXPECT_FALSE(s->HasKey("EffectsVolume"));
  EXPECT_TRUE(log.Contains("\"EffectsVolume\""));
  ASSERT_TRUE(s->Save() && s->Flush());
  EXPECT_THAT(Read(dir.File("progress.json")), testing::Not(testing::HasSubstr("null")));
  platform::StoreSnapshot raw = {{"Inf", {platform::StoredValue::Type::Float, 0, INFINITY}}};
  std::string text;
  platform::SerializeStore(raw, text);
  EXPECT_THAT(text, testing::Not(testing::HasSubstr("Inf")));
}

TEST(Store, AKilledProcessLosesOnlyTheWritesNoSaveFollowed) {
  TempDir dir;
  const std::string path = dir.File("progress.json");
  Log log;
  {
    auto s = Open(path, log);
    s->SetInt("Coins", 10);
    s->SetInt("MaxLevelReached", 3);
    ASSERT_TRUE(s->Save() && s->Flush());
    s->SetInt("Coins", 11);       // not saved
    s->SetFloat("Volume", 0.5f);  // not saved
    // The process dies here: the store goes without a save.
  }
  auto s = Open(path, log);
  EXPECT_EQ(s->GetInt("Coins", 0), 10);
  EXPECT_EQ(s->GetInt("MaxLevelReached", 1), 3);
  EXPECT_FALSE(s->HasKey("Volume"));

  // A save writes every write so far, not only the last one.
  s->SetInt("A", 1);
  s->SetInt("B", 2);
  ASSERT_TRUE(s->Save() && s->Flush());
  auto again = Open(path, log);
  EXPECT_EQ(again->GetInt("A", 0), 1);
  EXPECT_EQ(again->GetInt("B", 0), 2);
  EXPECT_EQ(again->GetInt("Coins", 0), 10);
}

TEST(Store, DeleteAllThenSaveLeavesAnEmptyStore) {
  TempDir dir;
  Log log;
  auto s = Open(dir.File("p.json"), log);
  s->SetInt("Coins", 5);
  ASSERT_TRUE(s->Save() && s->Flush());
  s->DeleteAll();
  EXPECT_TRUE(s->Dirty());
  ASSERT_TRUE(s->Save() && s->Flush());
  EXPECT_TRUE(Open(dir.File("p.json"), log)->Values().empty());
}

struct BadFile {
  const char* name;
  const char* text;
};

class StoreBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(StoreBadFile, IsKeptAsideReportedAndPlayStartsFromDefaults) {
  TempDir dir;
  const std::string path = dir.File("progress.json");
  const std::string text = GetParam().text;
  Write(path, text);
  Log log;
  auto s = Open(path, log);
  EXPECT_TRUE(s->Values().empty());
  EXPECT_EQ(s->GetInt("Coins", 0), 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
  const std::string aside = path + ".corrupt-1";
  EXPECT_THAT(log.Lines()[0].text, testing::HasSubstr(path));
  EXPECT_THAT(log.Lines()[0].text, testing::HasSubstr("kept aside as " + aside));
  EXPECT_THAT(log.Lines()[0].text, testing::HasSubstr("starting from defaults"));
  EXPECT_EQ(Read(aside), text);  // nothing of it is lost
  EXPECT_FALSE(fs::exists(path));

  // Play goes on and saves a good file; a second bad file never replaces the first one kept.
  s->SetInt("Coins", 3);
  ASSERT_TRUE(s->Save() && s->Flush());
  EXPECT_EQ(Open(path, log)->GetInt("Coins", 0), 3);
  Write(path, text);
  Open(path, log);
  EXPECT_EQ(Read(aside), text);
  EXPECT_EQ(Read(path + ".corrupt-2"), text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoreBadFile,
    testing::Values(BadFile{"Empty", ""}, BadFile{"NotJson", "Coins=5\n"},
                    BadFile{"CutShort", "{\"ints\": {\"Coins\": 5"}, BadFile{"Array", "[1, 2, 3]"},
                    BadFile{"NoSections", "{\"Coins\": 5}"},
                    BadFile{"SectionNotObject", "{\"ints\": 5, \"floats\": {}}"},
                    BadFile{"Binary", "\x01\x02\xff\xfe\x00garbage"}),
    [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST(Store, AFailedSaveIsReportedAndKeepsEveryValueInMemory) {
  TempDir dir;
  Write(dir.File("blocker"), "a file where the directory should be");
  Log log;
  auto s = Open(dir.File("blocker/progress.json"), log);
  s->SetInt("Coins", 9);
  s->Save();  // handed to the writer: the frame does not wait to hear how it went
  EXPECT_FALSE(s->Flush());
  EXPECT_TRUE(s->LastSaveFailed());
  EXPECT_TRUE(log.Contains("Saving progress failed"));
  EXPECT_TRUE(s->Dirty());  // the end of the run tries again
  EXPECT_EQ(s->GetInt("Coins", 0), 9);

  // The next save is the retry: once the way is clear it writes everything, and says so.
  fs::remove(dir.File("blocker"));
  s->SetInt("Level", 2);
  s->Save();
  EXPECT_TRUE(s->Flush());
  EXPECT_FALSE(s->LastSaveFailed());
  EXPECT_TRUE(log.Contains("Progress saved again"));
  auto again = Open(dir.File("blocker/progress.json"), log);
  EXPECT_EQ(again->GetInt("Coins", 0), 9);
  EXPECT_EQ(again->GetInt("Level", 0), 2);
}

TEST(Store, TellsWhetherTheLastSaveFailedUntilOneSucceeds) {
  // A medium that refuses while told to.
  class Refusing : public platform::MemoryMedium {
   public:
    bool refuse = false;
    bool Save(const platform::StoreValues& values, std::string& error) override {
      if (refuse) {
        error = "quota exceeded";
        return false;
      }
      return MemoryMedium::Save(values, error);
    }
  };
  auto medium = std::make_unique<Refusing>();
  Refusing* m = medium.get();
  SettingsStore s(std::move(medium));
  EXPECT_FALSE(s.LastSaveFailed());
  s.SetInt("Coins", 1);
  m->refuse = true;
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(s.LastSaveFailed());
  s.SetInt("Coins", 2);  // a write alone changes nothing
  EXPECT_TRUE(s.LastSaveFailed());
  m->refuse = false;
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.LastSaveFailed());
}

TEST(Store, TheEngineLoadsItsStoreAtStartAndReportsABadFileOnItsLog) {
  TempDir dir;
  Write(dir.File("progress.json"), "{");
  platform::Engine engine(std::make_unique<FileMedium>(dir.File("progress.json")),
                          /*echoLog=*/false);
  EXPECT_TRUE(engine.GetLog().Contains("Saved progress could not be read"));
  EXPECT_TRUE(fs::exists(dir.File("progress.json.corrupt-1")));
}

TEST(Store, TheDefaultDataDirectoryFollowsXdgDataHomeElseHome) {
  TempDir dir;
  struct Env {
    const char* name;
    bool had;
    std::string value;
  } env[] = {{"XDG_DATA_HOME", false, ""}, {"HOME", false, ""}};
  for (auto& e : env) {
    if (const char* v = std::getenv(e.name)) e.had = true, e.value = v;
  }
  ::setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
  EXPECT_EQ(platform::DefaultDataDir(), dir.Path() + "/trovique");
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/trovique"));
  // A relative value is ignored, as the XDG rules say: the home directory's share is used.
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);
  ::setenv("HOME", (dir.Path() + "/home").c_str(), 1);
  EXPECT_EQ(platform::DefaultDataDir(), dir.Path() + "/home/.local/share/trovique");
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/home/.local/share/trovique"));
  // No usable HOME: the account's home, never a shared directory such as /tmp.
  ::unsetenv("XDG_DATA_HOME");
  const passwd* pw = ::getpwuid(::getuid());
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
    if (home) {
      ::setenv("HOME", home, 1);
    } else {
      ::unsetenv("HOME");
    }
    const std::string expected = pw && pw->pw_dir && *pw->pw_dir == '/'
                                     ? std::string(pw->pw_dir) + "/.local/share/trovique"
                                     : std::string();
    EXPECT_EQ(platform::DataDirPath(), expected) << (home ? home : "(unset)");
    EXPECT_EQ(platform::DataDirPath().rfind("/tmp", 0), std::string::npos);
  }
  for (auto& e : env) {
    if (e.had) {
      ::setenv(e.name, e.value.c_str(), 1);
    } else {
      ::unsetenv(e.name);
    }
  }
}

}  // namespace

namespace {

// The event log: appended only to the owner's own file, never through a planted link.
TEST(EventLog, IsNeverWrittenThroughALinkAndIsTheOwnersAlone) {
  TempDir dir;
  const mode_t old = ::umask(0);
  {
    platform::Engine engine(nullptr, /*echoLog=*/false);
    engine.DataDir() = dir.Path();
    platform::LocalAnalytics analytics(engine);
    analytics.Initialize(nullptr);
    analytics.StartDataCollection();
    analytics.RecordEvent("MaxLevelReached", {{"level", 2}});
    struct stat st {};
    ASSERT_EQ(::stat(analytics.FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THAT(Read(analytics.FilePath()), testing::HasSubstr("\"level\":2"));

    const std::string victim = dir.File("victim.txt");
    Write(victim, "not the game's");
    fs::remove(analytics.FilePath());
    fs::create_symlink(victim, analytics.FilePath());
    analytics.RecordEvent("MaxLevelReached", {{"level", 3}});
    EXPECT_EQ(Read(victim), "not the game's");
  }
  ::umask(old);
}

}  // namespace
