// The 15 level tunings: the shipped file, the designed curve, and what a bad file does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/level_tunings.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace level_tests {
namespace {

using level::LevelPreset;

// A levels file whose entry `index` is replaced by `entry` (raw JSON).
std::string FileWithEntry(size_t index, const std::string& entry) {
  std::string out = "{\"levels\": [";
  // The other entries are valid and share a time of 40, the mark by which tests recognise values
  // taken from the file. Here index counts from 0, while the "level" written into an entry counts
  // from 1.
  for (size_t i = 0; i < 15; ++i) {
    if (i) out += ",";
    // The entry goes in exactly as given, so it can be an array or lack fields and still leave the
    // rest of the file intact.
    out += i == index ? entry
                      : "{\"level\": " + std::to_string(i + 1) +
                            ", \"spawnFrequency\": 0.8, \"spawnSpeed\": 6, \"fallSpeed\": 6, "
                            "\"time\": 40}";
  }
  // ExtraEntriesAreReportedAndIgnored relies on the text ending in exactly these two characters.
  return out + "]}";
}

TEST(LevelTunings, TheShippedFileIsValidAndMatchesTheBuiltInCurve) {
  auto text = platform::Asset(level::kLevelsFile);
  ASSERT_TRUE(text.has_value());
  std::vector<LevelPreset> presets;
  std::vector<std::string> errors;
  EXPECT_TRUE(level::ParseLevelPresets(*text, level::kLevelsFile, presets, errors));
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Stops the test on a wrong size, because the loop below indexes all 15 entries.
  ASSERT_EQ(presets.size(), 15u);
  // The same tuning is kept twice, in the shipped file and in the code as a fallback. A change to
  // one has to be made in the other, or this loop fails.
  const auto& builtIn = level::DefaultLevelPresets();
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_FLOAT_EQ(presets[i].spawnFrequency, builtIn[i].spawnFrequency) << i;
    EXPECT_FLOAT_EQ(presets[i].spawnSpeed, builtIn[i].spawnSpeed) << i;
    EXPECT_FLOAT_EQ(presets[i].fallSpeed, builtIn[i].fallSpeed) << i;
    EXPECT_FLOAT_EQ(presets[i].time, builtIn[i].time) << i;
  }
  platform::Log log;
  log.SetEcho(false);
  EXPECT_EQ(level::LoadLevelPresets(log).size(), 15u);
  // Loading a good file must leave the log empty, so any line here means that a problem was
  // reported.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(LevelTunings, TheCurveGoesFromGentleToHard) {
  // Checks the table in the code; the test above ties the shipped file to the same numbers.
  const auto& p = level::DefaultLevelPresets();
  ASSERT_EQ(p.size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    // Five movement-speed upgrades (-15 s) leave at least 15 s of play.
    EXPECT_GE(p[i].time, 30) << i;
    // At 6 units per second, two shapes in a row stay at least 3 units (almost four shape
    // widths) apart.
    EXPECT_GE(p[i].spawnFrequency * 6, 3.0f) << i;
    // Within a group of five, spawns come faster and the level lasts longer.
    if (i % 5 != 0) {
      // spawnFrequency is the interval between two spawns, so smaller is harder. The distance
      // check above allows 0.5 s at the least, since 0.5 * 6 = 3. The first level of a group is
      // left out and may be gentler than the level before it: index 5 is not compared with index
      // 4.
      EXPECT_LT(p[i].spawnFrequency, p[i - 1].spawnFrequency) << i;
      EXPECT_GT(p[i].time, p[i - 1].time) << i;
    }
    // Across the groups, each level is harder than its place in the group before.
    if (i >= 5) {
      EXPECT_LT(p[i].spawnFrequency, p[i - 5].spawnFrequency) << i;
      // Unlike inside a group, the time may stay equal here; the shorter interval already makes
      // the level harder.
      EXPECT_GE(p[i].time, p[i - 5].time) << i;
    }
  }
}

struct BadFileCase {
  const char* name;
  std::string json;
  std::vector<std::string> mentions;  // each must appear in one error line
  // Counts from 0, while the messages name levels from 1: 3 here goes with "level 4".
  int badEntry;                       // -1: the whole file falls back
};

class BadLevelsFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadLevelsFile, IsAClearErrorNamingTheFileAndEntryAndFallsBack) {
  const BadFileCase& c = GetParam();
  std::vector<LevelPreset> presets;
  std::vector<std::string> errors;
  // False means that something was wrong, not that there is no result: presets is filled all the
  // same, as checked below.
  EXPECT_FALSE(level::ParseLevelPresets(c.json, "levels.json", presets, errors));
  ASSERT_FALSE(errors.empty());
  std::string all;
  // The newline after each error keeps a mention from matching across two of them.
  for (const auto& e : errors) all += e + "\n";
  // The call passes the bare file name; the message must give it with its folder.
  EXPECT_NE(all.find("assets/levels.json"), std::string::npos) << all;
  for (const auto& m : c.mentions) EXPECT_NE(all.find(m), std::string::npos) << m << "\n" << all;
  // Always 15 usable records: the bad ones take the built-in tuning, the others their own.
  ASSERT_EQ(presets.size(), 15u);
  const auto& builtIn = level::DefaultLevelPresets();
  for (size_t i = 0; i < 15; ++i) {
    // A negative badEntry expects the built-in time everywhere. Otherwise one entry falls back and
    // the other 14 keep the 40 from the file, so one bad entry must not spoil its neighbours.
    const bool fellBack = c.badEntry < 0 || static_cast<int>(i) == c.badEntry;
    EXPECT_FLOAT_EQ(presets[i].time, fellBack ? builtIn[i].time : 40.0f) << i;
    EXPECT_GE(presets[i].time, 30) << i;
  }
}

// The first four cases break the file as a whole, the others a single entry, including the first
// (0) and the last (14). "level" may be left out, but when present it must match the entry's
// place: 9 at index 2 is an error, as 3 belongs there.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLevelsFile,
    ::testing::Values(
        BadFileCase{"NotJson", "{\"levels\": [", {"not valid JSON"}, -1},
        BadFileCase{"Empty", "", {"not valid JSON"}, -1},
        BadFileCase{"NoLevelsArray", "{\"level\": []}", {"\"levels\""}, -1},
        BadFileCase{"LevelsNotAnArray", "{\"levels\": 15}", {"\"levels\""}, -1},
        BadFileCase{"TimeTooShort",
                    FileWithEntry(3,
                                  "{\"spawnFrequency\": 0.8, \"spawnSpeed\": 6, "
                                  "\"fallSpeed\": 6, \"time\": 10}"),
                    {"entry 3 (level 4)", "\"time\""},
                    3},
        BadFileCase{"MissingField",
                    FileWithEntry(0, "{\"spawnFrequency\": 0.8, \"fallSpeed\": 6, \"time\": 40}"),
                    {"level 1", "\"spawnSpeed\" is missing"},
                    0},
        BadFileCase{"NotANumber",
                    FileWithEntry(14,
                                  "{\"spawnFrequency\": \"fast\", \"spawnSpeed\": 6, "
                                  "\"fallSpeed\": 6, \"time\": 40}"),
                    {"level 15", "\"spawnFrequency\" is not a number"},
                    14},
        BadFileCase{"IntervalTooShort",
                    FileWithEntry(7,
                                  "{\"spawnFrequency\": 0.01, \"spawnSpeed\": 6, "
                                  "\"fallSpeed\": 6, \"time\": 40}"),
                    {"level 8", "\"spawnFrequency\""},
                    7},
        BadFileCase{
            "EntryNotAnObject", FileWithEntry(5, "[1, 2]"), {"level 6", "not an object"}, 5},
        BadFileCase{"WrongLevelNumber",
                    FileWithEntry(2,
                                  "{\"level\": 9, \"spawnFrequency\": 0.8, \"spawnSpeed\": 6, "
                                  "\"fallSpeed\": 6, \"time\": 40}"),
                    {"level 3", "\"level\" is 9"},
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelTunings, TooFewEntriesNameEachMissingLevel) {
  const std::string json =
      "{\"levels\": [{\"spawnFrequency\": 0.8, \"spawnSpeed\": 6, \"fallSpeed\": 6, "
      "\"time\": 40}]}";
  std::vector<LevelPreset> presets;
  std::vector<std::string> errors;
  EXPECT_FALSE(level::ParseLevelPresets(json, "levels.json", presets, errors));
  // One error for each absent entry, 15 - 1 = 14, in level order, so the last one names level 15.
  EXPECT_EQ(errors.size(), 14u);
  EXPECT_NE(errors.back().find("level 15"), std::string::npos);
  EXPECT_NE(errors.back().find("missing"), std::string::npos);
  ASSERT_EQ(presets.size(), 15u);
  // The single entry given is still used, although the file as a whole was reported as bad.
  EXPECT_FLOAT_EQ(presets[0].time, 40);
}

TEST(LevelTunings, ExtraEntriesAreReportedAndIgnored) {
  std::string json = FileWithEntry(0,
                                   "{\"spawnFrequency\": 0.8, \"spawnSpeed\": 6, "
                                   "\"fallSpeed\": 6, \"time\": 40}");
  // Inserts before the closing "]}", so the added object becomes the sixteenth element of the
  // array.
  json.insert(json.size() - 2,
              ",{\"spawnFrequency\": 0.8, \"spawnSpeed\": 6, \"fallSpeed\": 6, "
              "\"time\": 40}");
  std::vector<LevelPreset> presets;
  std::vector<std::string> errors;
  EXPECT_FALSE(level::ParseLevelPresets(json, "levels.json", presets, errors));
  // Exactly one error: the 15 regular entries are good, and the surplus alone makes the parse
  // return false.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("16 entries"), std::string::npos) << errors[0];
  EXPECT_EQ(presets.size(), 15u);
}

}  // namespace
}  // namespace level_tests
