// The settings store: defaults per type, reads that see writes at once, the file medium (save and
// reload, a killed process loses only what no save followed, a bad file kept aside).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"

using platform::FileMedium;
using platform::Log;
using platform::SettingsStore;

namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "trovique-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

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
    s->SetInt("Espa\xc3\xb1ol \"quoted\"", 1);
    ASSERT_TRUE(s->Save());
    EXPECT_FALSE(s->Dirty());
  }
  auto s = Open(path, log);
  EXPECT_EQ(s->GetInt("Coins", 0), 1234);
  EXPECT_EQ(s->GetInt("Low", 0), INT_MIN);
  EXPECT_EQ(s->GetInt("High", 0), INT_MAX);
  EXPECT_EQ(s->GetFloat("MusicVolume", 0), 0.2f);
  EXPECT_EQ(s->GetFloat("Tiny", 0), 1e-7f);
  EXPECT_EQ(s->GetFloat("Negative", 0), -3.25f);
  EXPECT_EQ(s->GetInt("Espa\xc3\xb1ol \"quoted\"", 0), 1);
  EXPECT_EQ(s->Values().size(), 7u);
  EXPECT_TRUE(log.Lines().empty());

  // Only the owner may read or write the file, and no temporary file is left behind.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(Store, AKilledProcessLosesOnlyTheWritesNoSaveFollowed) {
  TempDir dir;
  const std::string path = dir.File("progress.json");
  Log log;
  {
    auto s = Open(path, log);
    s->SetInt("Coins", 10);
    s->SetInt("MaxLevelReached", 3);
    ASSERT_TRUE(s->Save());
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
  ASSERT_TRUE(s->Save());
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
  ASSERT_TRUE(s->Save());
  s->DeleteAll();
  EXPECT_TRUE(s->Dirty());
  ASSERT_TRUE(s->Save());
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
  ASSERT_TRUE(s->Save());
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
                    BadFile{"TextAsInt", "{\"ints\": {\"Coins\": \"many\"}, \"floats\": {}}"},
                    BadFile{"FractionAsInt", "{\"ints\": {\"Coins\": 1.5}, \"floats\": {}}"},
                    BadFile{"IntTooLarge", "{\"ints\": {\"Coins\": 4294967296}, \"floats\": {}}"},
                    BadFile{"TextAsFloat", "{\"ints\": {}, \"floats\": {\"MusicVolume\": \"x\"}}"},
                    BadFile{"Binary", "\x01\x02\xff\xfe\x00garbage"}),
    [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST(Store, AFailedSaveIsReportedAndKeepsEveryValueInMemory) {
  TempDir dir;
  Write(dir.File("blocker"), "a file where the directory should be");
  Log log;
  auto s = Open(dir.File("blocker/progress.json"), log);
  s->SetInt("Coins", 9);
  EXPECT_FALSE(s->Save());
  EXPECT_TRUE(log.Contains("Saving progress failed"));
  EXPECT_TRUE(s->Dirty());
  EXPECT_EQ(s->GetInt("Coins", 0), 9);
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
