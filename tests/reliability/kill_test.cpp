// Kill at random moments: the game runs headless on a data folder while it plays, buys and saves,
// and is killed with SIGKILL. After each kill the store must parse, no value may have gone back
// from what was on the disk just before the kill, no purchase may be torn (coins paid, upgrade not
// recorded) and at most one temporary file may be left.
//
// Short form (./test): 30 random kills and 5 aimed ones. Long form:
//   TROVIQUE_KILLS=500 TROVIQUE_AIMED_KILLS=100 build/asan/reliability_tests --gtest_filter='Kill*'
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reliability.h"

extern char** environ;

namespace {

using namespace reliability;

// The market's catalogue: the upgrade keys and what each step of them costs.
struct Item {
  const char* key;
  const char* button;
  std::vector<int> prices;  // one per level bought
};
const Item kItems[] = {
    {"PlayerMovementSpeedUpgradeLevel", "PlayerMovementSpeedBtn", {150, 300, 450, 600, 750}},
    {"TriangleShootingPowerUpgradeLevel", "TriangleShootingPowerBtn", {25, 50, 100, 120, 150}},
    {"UnlockSquareShapeUnlocked", "UnlockSquareShapeBtn", {200}},
    {"SquareShieldPowerUpgradeLevel", "SquareShieldPowerBtn", {60, 85, 110, 135, 160}},
    {"UnlockCircleShapeUnlocked", "UnlockCircleShapeBtn", {250}},
    {"CircleImitationPowerUpgradeLevel", "CircleImitationPowerBtn", {70, 95, 120, 150, 175}},
};
// Never go back while the game runs (no developer action is used here).
const char* const kRising[] = {"MaxLevelReached",
                               "PlayerMovementSpeedUpgradeLevel",
                               "TriangleShootingPowerUpgradeLevel",
                               "UnlockSquareShapeUnlocked",
                               "SquareShieldPowerUpgradeLevel",
                               "UnlockCircleShapeUnlocked",
                               "CircleImitationPowerUpgradeLevel"};

constexpr int kSeedCoins = 5000;
const char* const kSeed =
    R"({"ints": {"Coins": 5000, "MaxLevelReached": 16, "SelectedLevel": 1, "FirstTimePlaying": 1,
        "showTutorial_1": 1, "showTutorial_2": 1, "showTutorial_3": 1}, "floats": {}})";

struct Snapshot {
  bool present = false, readable = true;
  std::string error;
  platform::StoreValues values;
  int Int(const char* key, int fallback = 0) const {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second.i;
  }
  // Coins plus what the upgrades bought cost: a purchase moves value from one to the other.
  int Wealth() const {
    int w = Int("Coins");
    for (const Item& item : kItems) {
      const int level = Int(item.key);
      for (int n = 0; n < level && n < static_cast<int>(item.prices.size()); ++n)
        w += item.prices[n];
    }
    return w;
  }
};

Snapshot Take(const std::string& path) {
  Snapshot s;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return s;
  s.present = true;
  std::vector<std::string> warnings;
  s.readable = platform::ParseStore(Read(path), s.values, s.error, &warnings) && warnings.empty();
  if (!warnings.empty()) s.error = warnings.front();
  return s;
}

int Temporaries(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    n += e.path().filename().string().find(".tmp") != std::string::npos;
  }
  return n;
}

// The market script: into the market, then every buy button in turn, five rounds.
std::string MarketScript() {
  std::string s = R"({"cmd":"wait","seconds":3})"
                  "\n"
                  R"({"cmd":"press","object":"MenuToMarketButton"})"
                  "\n"
                  R"({"cmd":"wait","seconds":3})"
                  "\n";
  for (int round = 0; round < 5; ++round) {
    for (const Item& item : kItems) {
      s += std::string(R"({"cmd":"press","object":")") + item.button + "\"}\n";
      s += R"({"cmd":"frames","n":6})"
           "\n";
    }
  }
  return s;
}

pid_t Spawn(const std::string& program, std::vector<std::string> args, const std::string& input,
            const std::string& dir, const std::vector<std::string>& env) {
  Write(dir + "/../script.jsonl", input);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string in = dir + "/../script.jsonl";
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const std::string err = dir + "/../stderr";
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

struct Figures {
  long kills = 0, torn = 0, lost = 0, unreadable = 0, maxTemporaries = 0;
  std::vector<std::string> problems;
  void Problem(const std::string& p) {
    if (problems.size() < 20) problems.push_back(p);
  }
};

class Kill : public testing::Test {
 protected:
  void SetUp() override {
    program_ = ProgramPath();
    if (!fs::exists(program_)) GTEST_SKIP() << "trovique is not built next to the tests";
    fs::create_directories(dir_.File("data"));
    data_ = dir_.File("data");
    path_ = data_ + "/progress.json";
  }
  void Reseed() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data_)) fs::remove_all(e.path(), ec);
    Write(path_, kSeed);
  }
  // After a kill: readable, nothing went back from `before`, nothing torn, temporaries bounded.
  void Check(const Snapshot& before, bool buying, Figures& f, const std::string& what) {
    const Snapshot after = Take(path_);
    if (!after.present || !after.readable) {
      ++f.unreadable;
      f.Problem(what + ": the store does not read back: " + after.error);
      return;
    }
    for (const char* key : kRising) {
      if (after.Int(key) < before.Int(key)) {
        ++f.lost;
        f.Problem(what + ": " + key + " went back from " + std::to_string(before.Int(key)) +
                  " to " + std::to_string(after.Int(key)));
      }
    }
    if (buying) {
      if (after.Wealth() != wealth_) {
        ++f.torn;
        f.Problem(what + ": coins and upgrades are worth " + std::to_string(after.Wealth()) +
                  " instead of " + std::to_string(wealth_) + " (coins paid, upgrade not recorded)");
      }
    } else if (after.Int("Coins") < before.Int("Coins")) {
      ++f.lost;
      f.Problem(what + ": Coins went back from " + std::to_string(before.Int("Coins")) + " to " +
                std::to_string(after.Int("Coins")));
    }
    f.maxTemporaries = std::max<long>(f.maxTemporaries, Temporaries(data_));
    if (Temporaries(data_) > 1) f.Problem(what + ": temporary files pile up");
  }
  void Report(const char* name, const Figures& f) {
    std::cout << name << ": " << f.kills << " kills, " << f.torn << " torn purchases, " << f.lost
              << " lost values, " << f.unreadable << " unreadable stores, at most "
              << f.maxTemporaries << " temporary file(s) left\n";
    for (const std::string& p : f.problems) ADD_FAILURE() << p;
    EXPECT_EQ(f.torn + f.lost + f.unreadable, 0);
    EXPECT_LE(f.maxTemporaries, 1);
  }

  TempDir dir_;
  std::string program_, data_, path_;
  int wealth_ = kSeedCoins;
};

// Two runs in three buy in the market (coins and upgrades must stay worth the same), one in three
// plays levels with the bot (coins and levels only rise). Each is killed at a random moment.
TEST_F(Kill, AtRandomMomentsNothingIsLostOrTorn) {
  const long kills = Count("TROVIQUE_KILLS", 30);
  std::mt19937 random(static_cast<unsigned>(Count("TROVIQUE_KILL_SEED", 13)));
  Figures f;
  Reseed();
  const std::string market = MarketScript();
  for (long i = 0; i < kills; ++i) {
    const bool buying = i % 3 != 2;
    Snapshot now = Take(path_);
    // Everything bought: a new game, so that the market has something to sell again.
    if (buying && now.Wealth() - now.Int("Coins") >= 4305) Reseed();
    wealth_ = Take(path_).Wealth();
    std::vector<std::string> args = {"--data-dir", data_, "--seed", std::to_string(i)};
    if (buying) {
      args.insert(args.end(), {"--script", "-"});
    } else {
      args.insert(args.end(),
                  {"--autoplay", "--level", std::to_string(1 + random() % 15), "--levels", "3"});
    }
    const pid_t pid = Spawn(program_, args, buying ? market : "", data_, {});
    ASSERT_GT(pid, 0);
    const int ms = std::uniform_int_distribution<int>(20, buying ? 450 : 1500)(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const Snapshot before = Take(path_);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ++f.kills;
    const std::string what = std::string(buying ? "buying" : "playing") + ", kill " +
                             std::to_string(i + 1) + " at " + std::to_string(ms) + " ms";
    if (!before.readable) {
      ++f.unreadable;
      f.Problem(what + ": unreadable just before the kill: " + before.error);
    }
    Check(before, buying, f, what);
  }
  Report("random kills", f);
}

// Kills aimed between the two writes of one purchase (the coins' save and the upgrades' save):
// the process stops itself when the game asks for that save, and is killed there.
TEST_F(Kill, BetweenTheWritesOfOnePurchaseNothingIsTorn) {
  const long kills = Count("TROVIQUE_AIMED_KILLS", 5);
  std::mt19937 random(static_cast<unsigned>(Count("TROVIQUE_KILL_SEED", 13)));
  Figures f;
  const std::string market = MarketScript();
  for (long i = 0; i < kills; ++i) {
    Reseed();
    wealth_ = Take(path_).Wealth();
    // The k-th purchase asks for saves 2k-1 (the coins) and 2k (the upgrades).
    const int k = 1 + static_cast<int>(random() % 6);
    const pid_t pid = Spawn(program_, {"--data-dir", data_, "--script", "-"}, market, data_,
                            {"TROVIQUE_STOP_AT_SAVE=" + std::to_string(2 * k)});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool stopped = false;
    for (int wait = 0; wait < 3000 && !stopped; ++wait) {
      const pid_t r = ::waitpid(pid, &status, WUNTRACED | WNOHANG);
      if (r == pid) {
        stopped = WIFSTOPPED(status);
        if (!stopped) break;  // ended before the save was reached
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    const Snapshot before = Take(path_);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(stopped) << "purchase " << k << " never asked for its second save";
    ++f.kills;
    Check(before, /*buying=*/true, f, "purchase " + std::to_string(k));
  }
  Report("aimed kills", f);
}

}  // namespace
