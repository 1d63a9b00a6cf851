// The contact finder against a whole game: a seeded bot plays levels 1 to 15 and every step's
// overlaps are checked against a test of every pair, so a finder that loses, adds or reorders a
// pair fails at the step it does so. The contacts as they begin are digested and the digest
// recorded with the test's result (--gtest_output=xml), to compare two builds of the same game.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "support/harness.h"

namespace {

struct Digest {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  uint64_t count = 0;
  void Add(std::string_view text) {
    for (char ch : text) {
      hash ^= static_cast<uint8_t>(ch);
      hash *= 1099511628211ull;
    }
  }
};

TEST(ContactSequence, FifteenLevelsOfAutoplayFindThePairsATestOfEveryPairFindsInItsOrder) {
  testing_support::Harness h;
  platform::Engine& engine = h.engine();
  Digest digest;
  engine.Contacts().checkEveryPair = true;
  engine.Contacts().began = [&](const platform::GameObject& a, const platform::GameObject& b) {
    ++digest.count;
    // Names, not ids: a scene that makes one more object must not change the record.
    digest.Add(std::to_string(engine.Time().frameCount) + " " + a.Name() + " " + b.Name() + "\n");
  };
  std::ostringstream out;
  app::AutoplayOptions o;
  o.level = 1;
  o.levels = 15;
  o.seed = 3;
  ASSERT_EQ(app::RunAutoplay(engine, o, out), 0) << out.str();
  EXPECT_NE(out.str().find("level 15: won"), std::string::npos) << out.str();

  const auto& audit = engine.Contacts();
  EXPECT_GT(audit.stepsChecked, 10000u);
  EXPECT_EQ(audit.mismatches, 0u) << "steps whose overlaps differ from a test of every pair";
  EXPECT_GT(digest.count, 500u);  // pickups, hits and shots all the way through
  ::testing::Test::RecordProperty("contacts", std::to_string(digest.count));
  ::testing::Test::RecordProperty("digest", std::to_string(digest.hash));
}

}  // namespace
