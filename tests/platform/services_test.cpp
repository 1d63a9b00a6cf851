// Localisation, the application (URLs, the system language) and the random generator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/localisation.h"
#include "platform/random.h"
#include "platform/settings_store.h"

using platform::Localisation;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Each language has a phrase the other lacks: "OnlyHere" is only in Español, "Level" only in
// English. Español stands first in the text, yet the tests expect English first in Languages() and
// as the starting language, so file order does not decide.
constexpr const char* kTables = R"({
  "Español": {"Hello": "Hola", "OnlyHere": "Sólo aquí"},
  "English": {"Hello": "Hello", "Level": "Level"}
})";

TEST(Localisation, AMissingPhraseGivesAnEmptyTextWithNoFallback) {
  Localisation loc;
  std::string error;
  ASSERT_TRUE(loc.LoadTables(kTables, error)) << error;
  EXPECT_THAT(loc.Languages(), testing::ElementsAre("English", "Español"));
  EXPECT_EQ(loc.CurrentLanguage(), "English");
  EXPECT_EQ(loc.Translate("Hello"), "Hello");
  EXPECT_EQ(loc.Translate("Nothing"), "");
  EXPECT_EQ(loc.Translate("OnlyHere"), "");  // no other language stands in
  ASSERT_TRUE(loc.SetLanguage("Español"));
  EXPECT_EQ(loc.Translate("Hello"), "Hola");
  EXPECT_EQ(loc.Translate("Level"), "");
  // An unknown language gives an empty text like an unknown phrase does, and a refused SetLanguage
  // leaves the earlier choice standing.
  EXPECT_EQ(loc.TranslateIn("Klingon", "Hello"), "");
  EXPECT_FALSE(loc.SetLanguage("Klingon"));
  EXPECT_EQ(loc.CurrentLanguage(), "Español");
}

TEST(Localisation, TheServiceKeepsTheCurrentLanguageInTheStoreUnderItsOwnKey) {
  // Declared outside the block so that it outlives the first Localisation, which is given its
  // address. The choice passes through this object in memory; nothing is saved to a medium.
  platform::SettingsStore store;
  {
    Localisation loc;
    std::string error;
    ASSERT_TRUE(loc.LoadTables(kTables, error));
    loc.AttachStore(&store);
    const uint32_t before = loc.Generation();
    ASSERT_TRUE(loc.SetLanguage("Español"));
    EXPECT_GT(loc.Generation(), before);  // labels know to refresh
  }
  EXPECT_TRUE(store.HasKey(Localisation::kLanguageKey));
  Localisation next;
  std::string error;
  ASSERT_TRUE(next.LoadTables(kTables, error));
  // After LoadTables alone the language would be English; attaching the store is what brings back
  // the kept choice.
  next.AttachStore(&store);
  EXPECT_EQ(next.CurrentLanguage(), "Español");
  // Deleting every key forgets it: the first language again.
  store.DeleteAll();
  // A new object is needed because `next` already holds Español in memory and would not show what
  // the emptied store gives.
  Localisation fresh;
  ASSERT_TRUE(fresh.LoadTables(kTables, error));
  fresh.AttachStore(&store);
  EXPECT_EQ(fresh.CurrentLanguage(), "English");
}

struct BadTable {
  const char* text;
  const char* names;  // what the error must name
};

class LocalisationBadFile : public testing::TestWithParam<BadTable> {};

TEST_P(LocalisationBadFile, IsRefusedWithAnErrorNamingTheEntryAndChangesNothing) {
  Localisation loc;
  std::string error;
  // Good tables go in first, so that a refused load has something it could damage.
  ASSERT_TRUE(loc.LoadTables(kTables, error));
  EXPECT_FALSE(loc.LoadTables(GetParam().text, error));
  EXPECT_THAT(error, HasSubstr(GetParam().names));
  EXPECT_EQ(loc.Translate("Hello"), "Hello");
  EXPECT_EQ(loc.Languages().size(), 2u);
}

// "[]" parses as JSON but is no object, and is refused too. In the last case the English table is
// valid and lacks "Hello": had it been taken over before Deutsch was refused, Translate("Hello")
// would give "" instead of "Hello".
INSTANTIATE_TEST_SUITE_P(
    Table, LocalisationBadFile,
    testing::Values(BadTable{"{not json", "JSON"}, BadTable{"[]", "JSON"},
                    BadTable{R"({"English": "Hello"})", "\"English\""},
                    BadTable{R"({"English": {"Hello": 5}})", "\"Hello\""},
                    BadTable{R"({"English": {"A": "a"}, "Deutsch": {"Hello": null}})",
                             "\"Deutsch\""}));

TEST(Localisation, TheEngineReadsTheGamesPhraseTablesWithoutErrors) {
  platform::Engine engine(std::make_unique<platform::MemoryMedium>(), /*echoLog=*/false);
  EXPECT_THAT(engine.Loc().Languages(), testing::ElementsAre("English", "Español"));
  // Any line in the log fails the test, whatever its level, and its text becomes the failure
  // message.
  for (const auto& line : engine.GetLog().Lines()) ADD_FAILURE() << line.text;
}

struct UrlCase {
  const char* url;
  bool safe;
};

class OpenUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyHttpAndHttpsAddressesWithAHostReachTheOpener) {
  platform::Application app;
  std::vector<std::string> opened;
  // This opener returns true for whatever it gets, so a false from OpenUrl can only come from the
  // application's own check of the address.
  app.SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_EQ(app.OpenUrl(GetParam().url), GetParam().safe);
  EXPECT_EQ(opened.size(), GetParam().safe ? 1u : 0u);
  if (GetParam().safe) {
    // The address is handed on unchanged: the upper-case one arrives still in upper case.
    EXPECT_EQ(opened[0], GetParam().url);
  }
}

// The scheme matches in either case but must match whole, so "httpsx" is refused. Among the https
// rows, an empty host, a host that begins with a hyphen, and a space, tab or newline are each
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenUrl,
    testing::Values(UrlCase{"https://example.com/games?id=1&x=2", true},
                    UrlCase{"http://example.com", true}, UrlCase{"HTTPS://EXAMPLE.COM/", true},
                    UrlCase{"javascript:alert(1)", false}, UrlCase{"file:///etc/passwd", false},
                    UrlCase{"ftp://example.com", false}, UrlCase{"mailto:a@example.com", false},
                    UrlCase{"market://details?id=x", false}, UrlCase{"https://", false},
                    UrlCase{"https:///etc/passwd", false}, UrlCase{"https://-oProxy=x", false},
                    UrlCase{"https://exa mple.com", false}, UrlCase{"https://a.com/\nrm", false},
                    UrlCase{"https://a.com/\t", false}, UrlCase{" https://a.com", false},
                    UrlCase{"", false}, UrlCase{"httpsx://a.com", false}));

// The real opener is started directly, never through a shell: shell syntax in an address stays
// text. A stand-in "xdg-open" on PATH writes down the arguments it was given.
TEST(OpenUrl, TheSystemOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  std::string pattern = (fs::temp_directory_path() / "trovique-url-XXXXXX").string();
  // mkdtemp replaces the six X characters inside `pattern` itself, which is why that string is not
  // const.
  const std::string dir = ::mkdtemp(pattern.data());
  const std::string record = dir + "/args", marker = dir + "/injected";
  {
    // The block closes the stream before the script is run; until then its text may be unflushed,
    // and Linux refuses to execute a file that is open for writing.
    std::ofstream script(dir + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record << ".part\"\nmv \"" << record
           << ".part\" \"" << record << "\"\n";
  }
  ::chmod((dir + "/xdg-open").c_str(), 0700);
  const char* oldPath = std::getenv("PATH");
  // Copied, because the setenv below may invalidate the pointer getenv returned.
  const std::string keptPath = oldPath ? oldPath : "";
  ::setenv("PATH", (dir + ":" + keptPath).c_str(), 1);

  // Each of the three touch commands would create `marker` if a shell read the address: one after
  // a semicolon, one in $(), one in backticks. ${IFS} takes the place of a space, since an address
  // with a real space is refused before it reaches the opener.
  const std::string url = "https://example.com/?a=1;touch${IFS}" + marker + "&b=$(touch${IFS}" +
                          marker + ")|`touch${IFS}" + marker + "`";
  platform::Application app;
  EXPECT_TRUE(app.OpenUrl(url));  // the default opener
  // Wait for the stand-in to finish (it writes its record in one rename).
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) ::usleep(10000);
  // If the wait ran out, there is no file to read, `got` stays empty and the comparison fails.
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  // The leading 1 is the argument count, which shows the address was not split.
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));

  ::setenv("PATH", keptPath.c_str(), 1);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A null value means the variable is unset, "" that it is set but empty.
struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* code;
};

class SystemLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(SystemLanguage, ComesFromTheLocaleEnvironmentInItsOrder) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  const char* values[] = {GetParam().lcAll, GetParam().lcMessages, GetParam().lang};
  std::string kept[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    // Kept apart from the value, so that a variable that was set but empty is not unset
    // afterwards.
    had[i] = v != nullptr;
    kept[i] = v ? v : "";
    if (values[i]) {
      ::setenv(names[i], values[i], 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
  // EXPECT rather than ASSERT: a failure must not return before the loop below restores the
  // environment.
  EXPECT_EQ(platform::LanguageFromEnvironment(), GetParam().code);
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      ::setenv(names[i], kept[i].c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

// Empty values are passed over like unset ones, but "C" in LC_ALL settles the answer as "en" even
// with es_ES in LANG. Territory and encoding are dropped: "es_ES.UTF-8" gives "es".
INSTANTIATE_TEST_SUITE_P(Table, SystemLanguage,
                         testing::Values(LocaleCase{nullptr, nullptr, nullptr, "en"},
                                         LocaleCase{nullptr, nullptr, "es_ES.UTF-8", "es"},
                                         LocaleCase{nullptr, "es_MX", "en_US.UTF-8", "es"},
                                         LocaleCase{"en_GB.UTF-8", "es_ES", "es_ES", "en"},
                                         LocaleCase{"", "", "es", "es"},
                                         LocaleCase{"C", nullptr, "es_ES", "en"},
                                         LocaleCase{nullptr, nullptr, "C.UTF-8", "en"},
                                         LocaleCase{nullptr, nullptr, "POSIX", "en"}));

TEST(Random, ASeedRepeatsAndRangesKeepTheirBounds) {
  platform::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 4);
    EXPECT_EQ(x, b.Range(0, 4));
    // `c` draws on every pass, since |= does not short-circuit. With four possible values single
    // draws often agree, so one difference in 100 is enough.
    differs |= x != c.Range(0, 4);
  }
  EXPECT_TRUE(differs);

  platform::Random r(7);
  bool seen[4] = {};
  for (int i = 0; i < 2000; ++i) {
    const int x = r.Range(0, 4);  // half-open: 4 never comes
    // ASSERT stops the test before an out-of-range x could index `seen`.
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 4);
    seen[x] = true;
    const int n = r.Range(-3, -1);
    ASSERT_TRUE(n == -3 || n == -2);
    const float f = r.Range(0.5f, 1.5f);  // closed
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
  EXPECT_EQ(r.Range(5, 5), 5);  // an empty range gives its start
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
