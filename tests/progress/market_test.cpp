// The upgrade market in the real "Menu" scene: prices, gates, caps, coins, messages, the display,
// and the two developer actions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "art/names.h"
#include "effects/ui_shake.h"
#include "menus/menu_fixture.h"
#include "progress/developer_actions.h"
#include "progress/keys.h"
#include "progress/market.h"

namespace {

namespace pk = progress::keys;
using menu_testing::MenuScene;
using menu_testing::Stored;
using progress::Market;

// Logged at the cap, and also when a power is refused because its level gate is closed or its
// shape is not bought, even at level 0. The two unlocks log nothing when refused.
constexpr const char* kMax = "Max upgrade level reached!";
constexpr const char* kPoor = "Insufficient coins to purchase the upgrade!";

// The objects of one item, by the prefix of its fields' names.
struct Item {
  // Scene objects are looked up by this prefix plus a suffix: "PlayerMovementSpeed" gives
  // "PlayerMovementSpeedBtn", "PlayerMovementSpeedUpgradePriceText" and "PlayerMovementSpeedItem".
  // The spelling must therefore match the object names in the menu scene exactly.
  const char* prefix;
  const char* key;
  // Number of progress images, numbered from 1. It equals the item's highest level: 5 for an
  // upgrade, 1 for an unlock.
  int images;
  // A pointer to member, so a table row can choose the handler; it is called on a live market as
  // (m.Shop().*(item->buy))().
  void (Market::*buy)();
};

// The items live at namespace scope because test rows keep references or pointers to them, which
// must stay valid until the last test has run.
const Item kSpeed{"PlayerMovementSpeed", pk::kPlayerMovementSpeedUpgradeLevel, 5,
                  &Market::UpgradePlayerMovementSpeed};
const Item kShooting{"TriangleShootingPower", pk::kTriangleShootingPowerUpgradeLevel, 5,
                     &Market::UpgradeTriangleShootingPower};
// For an unlock the stored "level" is a flag, 0 or 1, so a single progress image is enough.
const Item kSquare{"UnlockSquareShape", pk::kUnlockSquareShapeUnlocked, 1,
                   &Market::UnlockSquareShape};
const Item kShield{"SquareShieldPower", pk::kSquareShieldPowerUpgradeLevel, 5,
                   &Market::UpgradeSquareShieldPower};
const Item kCircle{"UnlockCircleShape", pk::kUnlockCircleShapeUnlocked, 1,
                   &Market::UnlockCircleShape};
const Item kImitation{"CircleImitationPower", pk::kCircleImitationPowerUpgradeLevel, 5,
                      &Market::UpgradeCircleImitationPower};

std::string Price(MenuScene& m, const Item& item) {
  return m.Text(std::string(item.prefix) + "UpgradePriceText");
}
bool BuyOn(MenuScene& m, const Item& item) {
  return m.Interactable(std::string(item.prefix) + "Btn");
}
int Filled(MenuScene& m, const Item& item) {
  int filled = 0;
  for (int i = 1; i <= item.images; ++i) {
    auto* img = m.Component<platform::Image>(std::string(item.prefix) + "ProgressImage" +
                                             std::to_string(i));
    // A null image is skipped rather than reported, so a renamed progress image shows up as a
    // count that is too low, not as a crash. A disabled image does not count even if it carries
    // the full sprite.
    if (img && img->enabled && img->sprite == art::sprite::kProgressFull) ++filled;
  }
  return filled;
}

// The argument of a price function is the level already owned, so index 0 is the price of the
// first step and index 4 that of the fifth. The two unlocks have one fixed price and take no
// level.
TEST(MarketPrices, PerLevelAndZeroOutsideTheRange) {
  struct Row {
    int (*price)(int);
    std::vector<int> levels0to4;
  };
  const Row rows[] = {
      {&Market::GetPlayerMovementSpeedUpgradePrice, {150, 300, 450, 600, 750}},
      {&Market::GetTriangleShootingPowerUpgradePrice, {25, 50, 100, 120, 150}},
      {&Market::GetSquareShieldPowerUpgradePrice, {60, 85, 110, 135, 160}},
      {&Market::GetCircleImitationPowerUpgradePrice, {70, 95, 120, 150, 175}},
  };
  for (const Row& r : rows) {
    for (int n = 0; n < 5; ++n) EXPECT_EQ(r.price(n), r.levels0to4[static_cast<size_t>(n)]) << n;
    // Level 5 is the cap and has no next step, so its price is 0 like that of any level outside 0
    // to 4. The callers must therefore test the cap before the price, because a price of 0 would
    // be covered by any balance.
    for (int n : {-1, 5, 6, -2147483647}) EXPECT_EQ(r.price(n), 0) << n;
  }
  EXPECT_EQ(Market::GetUnlockSquareShapeUpgradePrice(), 200);
  EXPECT_EQ(Market::GetUnlockCircleShapeUpgradePrice(), 250);
}

// Nothing is stored, so this fixes the defaults: level 0 for the items, no coins, and gates
// closed. Prices are still shown on locked items, as with 200 for the square behind its lock.
TEST(MarketDisplay, FreshStoreShowsFirstPricesAndLocks) {
  MenuScene m;
  m.Load();
  struct Row {
    const Item& item;
    const char* price;
    const char* lock;
  };
  const Row rows[] = {{kSpeed, "150", nullptr},        {kShooting, "25", nullptr},
                      {kSquare, "200", "SquareLock1"}, {kShield, "60", "SquareLock2"},
                      {kCircle, "250", "CircleLock1"}, {kImitation, "70", "CircleLock2"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item.prefix);
    EXPECT_EQ(Price(m, r.item), r.price);
    EXPECT_FALSE(BuyOn(m, r.item)) << "no coins";
    EXPECT_EQ(Filled(m, r.item), 0);
    // The speed and shooting rows carry a null lock because these items have no gate.
    if (r.lock) {
      EXPECT_TRUE(m.h.Find(r.lock)->ActiveSelf());
    }
  }
}

// The balances sit on both sides of the first prices: 24 and 25 around shooting at 25, 149 and 150
// around speed at 150. Having exactly the price is enough.
TEST(MarketDisplay, UngatedButtonsFollowTheBalance) {
  struct Row {
    int coins;
    bool speed, shooting;
  };
  for (const Row r : {Row{0, false, false}, Row{24, false, false}, Row{25, false, true},
                      Row{149, false, true}, Row{150, true, true}, Row{100000, true, true}}) {
    SCOPED_TRACE(r.coins);
    // A new scene for each row, since the buttons are drawn at load and do not follow later writes
    // to the store.
    MenuScene m;
    m.Load({{pk::kCoins, r.coins}});
    EXPECT_EQ(BuyOn(m, kSpeed), r.speed);
    EXPECT_EQ(BuyOn(m, kShooting), r.shooting);
    // Gated items stay off whatever the balance.
    for (const Item* gated : {&kSquare, &kShield, &kCircle, &kImitation}) {
      EXPECT_FALSE(BuyOn(m, *gated)) << gated->prefix;
    }
  }
}

// The rows pair the last closed level with the first open one, 5 with 6 for the square and 10 with
// 11 for the circle. The 1000 coins cover both unlock prices, 200 and 250, so the gate alone
// decides whether a button is on.
TEST(MarketDisplay, GatesOpenAtLevelsSixAndEleven) {
  struct Row {
    int maxLevel;
    bool squareOpen, circleOpen;
  };
  for (const Row r : {Row{1, false, false}, Row{5, false, false}, Row{6, true, false},
                      Row{10, true, false}, Row{11, true, true}, Row{16, true, true}}) {
    SCOPED_TRACE(r.maxLevel);
    MenuScene m;
    m.Load({{pk::kCoins, 1000}, {pk::kMaxLevelReached, r.maxLevel}});
    EXPECT_EQ(m.h.Find("SquareLock1")->ActiveSelf(), !r.squareOpen);
    EXPECT_EQ(m.h.Find("CircleLock1")->ActiveSelf(), !r.circleOpen);
    // The powers also wait for their shape to be bought.
    EXPECT_TRUE(m.h.Find("SquareLock2")->ActiveSelf());
    EXPECT_TRUE(m.h.Find("CircleLock2")->ActiveSelf());
    EXPECT_EQ(BuyOn(m, kSquare), r.squareOpen);
    EXPECT_EQ(BuyOn(m, kCircle), r.circleOpen);
    // Neither unlock flag is stored, so the powers stay off even in the row with level 16 and
    // plenty of coins.
    EXPECT_FALSE(BuyOn(m, kShield));
    EXPECT_FALSE(BuyOn(m, kImitation));
  }
}

// A power can have a stored level while its shape is still locked. The price follows the stored
// level, so level 2 shows 110, but the progress images stay unfilled until the shape is owned.
TEST(MarketDisplay, StoredShieldWithoutTheSquareShowsItsPriceButNoProgress) {
  MenuScene m;
  m.Load({{pk::kCoins, 1000}, {pk::kMaxLevelReached, 6}, {pk::kSquareShieldPowerUpgradeLevel, 2}});
  EXPECT_EQ(Price(m, kShield), "110");
  EXPECT_EQ(Filled(m, kShield), 0);
  EXPECT_FALSE(BuyOn(m, kShield));
  EXPECT_TRUE(m.h.Find("SquareLock2")->ActiveSelf());
  // Buying the square opens the shield at its stored level.
  m.Shop().UnlockSquareShape();
  EXPECT_FALSE(m.h.Find("SquareLock2")->ActiveSelf());
  // The square cost 200 of the 1000 coins; the 800 left cover the 110 of the next shield step, so
  // the button comes on in the same redraw that removes the lock.
  EXPECT_TRUE(BuyOn(m, kShield));
  EXPECT_EQ(Filled(m, kShield), 2);
}

// Covers capped and unfinished items side by side. With 5000 coins no button is off for want of
// money: those that are off have reached their cap, while shooting at level 3 asks 120 and
// imitation at level 1 asks 95.
TEST(MarketDisplay, BoughtItemsShowMaxAndFilledImages) {
  MenuScene m;
  m.Load({{pk::kCoins, 5000},
          {pk::kMaxLevelReached, 16},
          {pk::kPlayerMovementSpeedUpgradeLevel, 5},
          {pk::kTriangleShootingPowerUpgradeLevel, 3},
          {pk::kUnlockSquareShapeUnlocked, 1},
          {pk::kSquareShieldPowerUpgradeLevel, 5},
          {pk::kUnlockCircleShapeUnlocked, 1},
          {pk::kCircleImitationPowerUpgradeLevel, 1},
          {pk::kMenuMethod, 1}});
  struct Row {
    const Item& item;
    const char* price;
    bool on;
    int filled;
  };
  m.h.Seconds(menu_testing::kTransitionSeconds);
  for (const Row& r : {Row{kSpeed, "Max.", false, 5}, Row{kShooting, "120", true, 3},
                       Row{kSquare, "Max.", false, 1}, Row{kShield, "Max.", false, 5},
                       Row{kCircle, "Max.", false, 1}, Row{kImitation, "95", true, 1}}) {
    SCOPED_TRACE(r.item.prefix);
    EXPECT_EQ(Price(m, r.item), r.price);
    EXPECT_EQ(BuyOn(m, r.item), r.on);
    EXPECT_EQ(Filled(m, r.item), r.filled);
    // A price goes with its coin; "Max." stands alone.
    EXPECT_EQ(m.Component<platform::Image>(std::string(r.item.prefix) + "Btn/CoinIcon")->enabled,
              std::string(r.price) != "Max.");
  }
  for (const char* lock : {"SquareLock1", "SquareLock2", "CircleLock1", "CircleLock2"}) {
    EXPECT_FALSE(m.h.Find(lock)->ActiveSelf()) << lock;
  }
}

// One purchase handler called on a prepared store.
struct Purchase {
  const char* name;
  std::vector<Stored> store;
  const Item* item;
  // Chooses the second half of the checks: a purchase must reach the display and the saved data, a
  // refusal must change neither coins nor saves.
  bool bought;
  // For a refused row this repeats the stored balance.
  int coinsAfter;
  int levelAfter;
  const char* logLine;  // nullptr: nothing logged
  // The price text after the call, not before it. A refused power whose shape or gate is missing
  // is drawn as "Max." at level 0, although loading the panel shows its normal price.
  const char* priceAfter;
  // Kept apart from `bought` because a speed purchase succeeds without a sound.
  bool sound;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const Purchase& p, std::ostream* os) {
  *os << p.name;
}

class MarketPurchaseTest : public testing::TestWithParam<Purchase> {};

// Loads the row's store, calls one handler directly, so that a grey button cannot stand in the
// way, and compares coins, level, price text, sound, log and saves with the row.
TEST_P(MarketPurchaseTest, TakesCoinsRaisesTheItemAndStoresEverything) {
  const Purchase& p = GetParam();
  MenuScene m;
  m.Load(p.store);
  const int coinsBefore = m.Int(pk::kCoins, 0);
  // Called to discard what loading logged; the exact comparison of the log below must see the
  // handler's messages alone.
  m.Messages();
  // The save count is taken after loading, so that only saves made by the handler make a
  // difference. The cast to a reference throws if the store's medium is not the in-memory one.
  const int saves = dynamic_cast<platform::MemoryMedium&>(*m.h.store().Medium()).saves;
  const int plays = m.EffectsPlaysOf([&] { (m.Shop().*(p.item->buy))(); });

  EXPECT_EQ(m.Int(pk::kCoins, 0), p.coinsAfter);
  // The fallback 0 matters for refused rows, where the item's key may never have been stored.
  EXPECT_EQ(m.Int(p.item->key, 0), p.levelAfter);
  EXPECT_EQ(Price(m, *p.item), p.priceAfter);
  EXPECT_EQ(plays, p.sound ? 1 : 0);
  const std::vector<std::string> log = m.Messages();
  if (p.logLine) {
    EXPECT_EQ(log, std::vector<std::string>{p.logLine});
  } else {
    // The streamed text is evaluated only when the check fails, that is when the log has an entry,
    // so front() is not reached on an empty vector.
    EXPECT_TRUE(log.empty()) << log.front();
  }
  const int savesNow = dynamic_cast<platform::MemoryMedium&>(*m.h.store().Medium()).saves;
  if (p.bought) {
    EXPECT_EQ(m.Text("MarketPanelCanvas/CoinsText"), std::to_string(p.coinsAfter));
    // SavedInt looks at what reached the medium, while Int looks at the running store; a purchase
    // that forgot to save would pass the earlier checks and fail here.
    EXPECT_EQ(m.SavedInt(pk::kCoins), p.coinsAfter);
    // All six keys are written together and saved.
    for (const char* key :
         {pk::kPlayerMovementSpeedUpgradeLevel, pk::kTriangleShootingPowerUpgradeLevel,
          pk::kUnlockSquareShapeUnlocked, pk::kSquareShieldPowerUpgradeLevel,
          pk::kUnlockCircleShapeUnlocked, pk::kCircleImitationPowerUpgradeLevel}) {
      EXPECT_EQ(m.SavedInt(key), m.Int(key)) << key;
    }
    EXPECT_EQ(m.SavedInt(p.item->key), p.levelAfter);
    // Checks that at least one save happened, without fixing how many a purchase makes.
    EXPECT_GT(savesNow, saves);
  } else {
    EXPECT_EQ(m.Int(pk::kCoins, 0), coinsBefore);
    // This holds for every kind of refusal, including one at the cap with 5000 coins left.
    EXPECT_FALSE(BuyOn(m, *p.item)) << "a refusal greys the button";
    EXPECT_EQ(savesNow, saves) << "a refusal stores nothing";
  }
}

// Boundaries come in pairs: the exact price buys and one coin less does not, as with 150 and 149
// for speed or 175 and 174 for the last imitation step. Shooting at level 3 with 200 coins pays
// 120 and keeps 80. Powers behind a gate log the cap message, while refused unlocks stay silent.
// The names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, MarketPurchaseTest,
    testing::Values(
        Purchase{.name = "SpeedWithExactlyThePrice",
                 .store = {{pk::kCoins, 150}},
                 .item = &kSpeed,
                 .bought = true,
                 .coinsAfter = 0,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "300",
                 .sound = false},
        Purchase{.name = "SpeedShortOfCoins",
                 .store = {{pk::kCoins, 149}},
                 .item = &kSpeed,
                 .bought = false,
                 .coinsAfter = 149,
                 .levelAfter = 0,
                 .logLine = kPoor,
                 .priceAfter = "150",
                 .sound = false},
        Purchase{.name = "SpeedAtItsCap",
                 .store = {{pk::kCoins, 5000}, {pk::kPlayerMovementSpeedUpgradeLevel, 5}},
                 .item = &kSpeed,
                 .bought = false,
                 .coinsAfter = 5000,
                 .levelAfter = 5,
                 .logLine = kMax,
                 .priceAfter = "Max.",
                 .sound = false},
        Purchase{.name = "ShootingWithExactlyThePrice",
                 .store = {{pk::kCoins, 25}},
                 .item = &kShooting,
                 .bought = true,
                 .coinsAfter = 0,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "50",
                 .sound = true},
        Purchase{.name = "ShootingAtLevelThree",
                 .store = {{pk::kCoins, 200}, {pk::kTriangleShootingPowerUpgradeLevel, 3}},
                 .item = &kShooting,
                 .bought = true,
                 .coinsAfter = 80,
                 .levelAfter = 4,
                 .logLine = nullptr,
                 .priceAfter = "150",
                 .sound = true},
        Purchase{.name = "ShootingShortOfCoins",
                 .store = {{pk::kCoins, 119}, {pk::kTriangleShootingPowerUpgradeLevel, 3}},
                 .item = &kShooting,
                 .bought = false,
                 .coinsAfter = 119,
                 .levelAfter = 3,
                 .logLine = kPoor,
                 .priceAfter = "120",
                 .sound = false},
        Purchase{.name = "ShootingAtItsCap",
                 .store = {{pk::kCoins, 999}, {pk::kTriangleShootingPowerUpgradeLevel, 5}},
                 .item = &kShooting,
                 .bought = false,
                 .coinsAfter = 999,
                 .levelAfter = 5,
                 .logLine = kMax,
                 .priceAfter = "Max.",
                 .sound = false},
        Purchase{.name = "SquareBeforeLevelSix",
                 .store = {{pk::kCoins, 1000}, {pk::kMaxLevelReached, 5}},
                 .item = &kSquare,
                 .bought = false,
                 .coinsAfter = 1000,
                 .levelAfter = 0,
                 .logLine = nullptr,
                 .priceAfter = "200",
                 .sound = false},
        Purchase{.name = "SquareShortOfCoins",
                 .store = {{pk::kCoins, 199}, {pk::kMaxLevelReached, 6}},
                 .item = &kSquare,
                 .bought = false,
                 .coinsAfter = 199,
                 .levelAfter = 0,
                 .logLine = nullptr,
                 .priceAfter = "200",
                 .sound = false},
        Purchase{.name = "SquareAtLevelSix",
                 .store = {{pk::kCoins, 200}, {pk::kMaxLevelReached, 6}},
                 .item = &kSquare,
                 .bought = true,
                 .coinsAfter = 0,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "Max.",
                 .sound = true},
        Purchase{.name = "SquareAlreadyBought",
                 .store = {{pk::kCoins, 500},
                           {pk::kMaxLevelReached, 6},
                           {pk::kUnlockSquareShapeUnlocked, 1}},
                 .item = &kSquare,
                 .bought = false,
                 .coinsAfter = 500,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "Max.",
                 .sound = false},
        Purchase{.name = "ShieldWithoutTheSquare",
                 .store = {{pk::kCoins, 1000}, {pk::kMaxLevelReached, 6}},
                 .item = &kShield,
                 .bought = false,
                 .coinsAfter = 1000,
                 .levelAfter = 0,
                 .logLine = kMax,
                 .priceAfter = "Max.",
                 .sound = false},
        Purchase{.name = "ShieldBeforeLevelSix",
                 .store = {{pk::kCoins, 1000},
                           {pk::kMaxLevelReached, 5},
                           {pk::kUnlockSquareShapeUnlocked, 1}},
                 .item = &kShield,
                 .bought = false,
                 .coinsAfter = 1000,
                 .levelAfter = 0,
                 .logLine = kMax,
                 .priceAfter = "Max.",
                 .sound = false},
        Purchase{.name = "ShieldWithTheSquare",
                 .store = {{pk::kCoins, 60},
                           {pk::kMaxLevelReached, 6},
                           {pk::kUnlockSquareShapeUnlocked, 1}},
                 .item = &kShield,
                 .bought = true,
                 .coinsAfter = 0,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "85",
                 .sound = true},
        Purchase{.name = "ShieldShortOfCoins",
                 .store = {{pk::kCoins, 59},
                           {pk::kMaxLevelReached, 6},
                           {pk::kUnlockSquareShapeUnlocked, 1}},
                 .item = &kShield,
                 .bought = false,
                 .coinsAfter = 59,
                 .levelAfter = 0,
                 .logLine = kPoor,
                 .priceAfter = "60",
                 .sound = false},
        Purchase{.name = "CircleBeforeLevelEleven",
                 .store = {{pk::kCoins, 1000}, {pk::kMaxLevelReached, 10}},
                 .item = &kCircle,
                 .bought = false,
                 .coinsAfter = 1000,
                 .levelAfter = 0,
                 .logLine = nullptr,
                 .priceAfter = "250",
                 .sound = false},
        Purchase{.name = "CircleAtLevelEleven",
                 .store = {{pk::kCoins, 260}, {pk::kMaxLevelReached, 11}},
                 .item = &kCircle,
                 .bought = true,
                 .coinsAfter = 10,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "Max.",
                 .sound = true},
        Purchase{.name = "CircleAlreadyBought",
                 .store = {{pk::kCoins, 900},
                           {pk::kMaxLevelReached, 16},
                           {pk::kUnlockCircleShapeUnlocked, 1}},
                 .item = &kCircle,
                 .bought = false,
                 .coinsAfter = 900,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "Max.",
                 .sound = false},
        Purchase{.name = "ImitationWithoutTheCircle",
                 .store = {{pk::kCoins, 1000}, {pk::kMaxLevelReached, 11}},
                 .item = &kImitation,
                 .bought = false,
                 .coinsAfter = 1000,
                 .levelAfter = 0,
                 .logLine = kMax,
                 .priceAfter = "Max.",
                 .sound = false},
        Purchase{.name = "ImitationWithTheCircle",
                 .store = {{pk::kCoins, 70},
                           {pk::kMaxLevelReached, 11},
                           {pk::kUnlockCircleShapeUnlocked, 1}},
                 .item = &kImitation,
                 .bought = true,
                 .coinsAfter = 0,
                 .levelAfter = 1,
                 .logLine = nullptr,
                 .priceAfter = "95",
                 .sound = true},
        Purchase{.name = "ImitationLastStep",
                 .store = {{pk::kCoins, 175},
                           {pk::kMaxLevelReached, 16},
                           {pk::kUnlockCircleShapeUnlocked, 1},
                           {pk::kCircleImitationPowerUpgradeLevel, 4}},
                 .item = &kImitation,
                 .bought = true,
                 .coinsAfter = 0,
                 .levelAfter = 5,
                 .logLine = nullptr,
                 .priceAfter = "Max.",
                 .sound = true},
        Purchase{.name = "ImitationShortOfCoins",
                 .store = {{pk::kCoins, 174},
                           {pk::kMaxLevelReached, 16},
                           {pk::kUnlockCircleShapeUnlocked, 1},
                           {pk::kCircleImitationPowerUpgradeLevel, 4}},
                 .item = &kImitation,
                 .bought = false,
                 .coinsAfter = 174,
                 .levelAfter = 4,
                 .logLine = kPoor,
                 .priceAfter = "175",
                 .sound = false}),
    [](const testing::TestParamInfo<Purchase>& info) { return std::string(info.param.name); });

TEST(MarketPurchase, FiveSpeedStepsSpendEverythingAndReachMax) {
  MenuScene m;
  // The sum is 2250, the price of all five steps. The balance runs 2250, 2100, 1800, 1350, 750, 0,
  // so each button check meets a balance that covers the next step, the last one exactly.
  m.Load({{pk::kCoins, 150 + 300 + 450 + 600 + 750}});
  for (int step = 1; step <= 5; ++step) {
    ASSERT_TRUE(BuyOn(m, kSpeed)) << step;
    m.Shop().UpgradePlayerMovementSpeed();
    EXPECT_EQ(m.Int(kSpeed.key), step);
    EXPECT_EQ(Filled(m, kSpeed), step);
  }
  EXPECT_EQ(m.Int(pk::kCoins), 0);
  EXPECT_EQ(Price(m, kSpeed), "Max.");
  EXPECT_FALSE(BuyOn(m, kSpeed));
  EXPECT_EQ(Filled(m, kSpeed), 5);
}

// The panel is a snapshot: buttons change when it is redrawn or when a handler refuses, while the
// handlers themselves read the current balance.
TEST(MarketPurchase, ARefusalGreysTheButtonUntilTheNextRefresh) {
  MenuScene m;
  m.Load({{pk::kCoins, 30}, {pk::kMenuMethod, 1}});
  m.h.Seconds(menu_testing::kTransitionSeconds);
  ASSERT_TRUE(BuyOn(m, kShooting));
  m.h.store().SetInt(pk::kCoins, 10);  // spent elsewhere since the panel was drawn
  m.Messages();
  // The direct write to the store did not redraw the panel, so the button is still on and takes
  // the press, although the 10 coins left no longer cover the 25.
  ASSERT_TRUE(m.h.Press("TriangleShootingPowerBtn"));
  EXPECT_EQ(m.Messages(), std::vector<std::string>{kPoor});
  EXPECT_FALSE(BuyOn(m, kShooting));
  EXPECT_EQ(m.Int(kShooting.key, 0), 0);
  // Coins come back; the button stays grey until a purchase redraws the panel.
  m.h.store().SetInt(pk::kCoins, 400);
  // Several frames run to show that no per-frame update turns the button on again.
  m.h.Frames(5);
  EXPECT_FALSE(BuyOn(m, kShooting));
  m.Shop().UpgradePlayerMovementSpeed();  // drawn grey at start, but the balance now allows it
  // 400 less the 150 for speed. The redraw that follows finds 250 coins, enough for shooting at
  // 25, and turns its button back on.
  EXPECT_EQ(m.Int(pk::kCoins), 250);
  EXPECT_TRUE(BuyOn(m, kShooting));
}

// A purchase sounds like one: the effects source plays the purchase clip, not its click.
TEST(MarketPurchase, APurchasePlaysThePurchaseClipOnTheEffectsSource) {
  MenuScene m;
  m.Load({{pk::kCoins, 1000}});
  // Drops the sounds started during loading, because the next call is compared with an exact list.
  m.h.engine().TakeSoundsStarted();
  m.Shop().UpgradeTriangleShootingPower();
  EXPECT_EQ(m.h.engine().TakeSoundsStarted(), std::vector<std::string>{art::clip::kPurchase});
  m.Shop().UpgradePlayerMovementSpeed();  // the one purchase without a sound
  // After the first purchase 975 coins remain, more than the 150 for speed, so the silence belongs
  // to a successful purchase and not to a refusal.
  EXPECT_TRUE(m.h.engine().TakeSoundsStarted().empty());
}

// A purchase the balance does not cover is shown on its card: it shakes and says "Not enough
// coins" for a moment. The same answer comes to a press on the card around its grey button; a
// refusal at the cap or behind a closed gate says nothing of coins.
TEST(MarketPurchase, AShortBalanceShakesTheCardAndSaysSo) {
  MenuScene m;
  // Ten coins are below the 25 for shooting, and speed is stored at its cap. No reached level is
  // stored, which leaves the square's gate closed, so one scene offers all three kinds of refusal.
  m.Load({{pk::kCoins, 10}, {pk::kPlayerMovementSpeedUpgradeLevel, 5}, {pk::kMenuMethod, 1}});
  m.h.Seconds(menu_testing::kTransitionSeconds);  // the market is open
  const auto shaking = [&](const Item& item) {
    return m.Component<effects::UiShake>(std::string(item.prefix) + "Item")->Shaking();
  };
  const auto hint = [&](const Item& item) {
    return m.h.Find(std::string(item.prefix) + "Item/ShortOfCoinsHint");
  };
  m.Shop().UpgradeTriangleShootingPower();
  EXPECT_TRUE(shaking(kShooting));
  EXPECT_TRUE(hint(kShooting)->ActiveSelf());
  // The hint is active at once, but its text is read one frame later.
  m.h.Frames(1);
  EXPECT_EQ(m.Text(std::string(kShooting.prefix) + "Item/ShortOfCoinsHint"), "Not enough coins");
  // Two seconds outlast both the shake and the hint.
  m.h.Seconds(2);
  EXPECT_FALSE(shaking(kShooting));
  EXPECT_FALSE(hint(kShooting)->ActiveSelf());
  // The shake moves the card, so it must put it back at x = 0; otherwise repeated refusals could
  // leave it displaced.
  EXPECT_FLOAT_EQ(m.Component<platform::UiRect>(std::string(kShooting.prefix) + "Item")->position.x,
                  0.0f);

  m.Shop().UpgradePlayerMovementSpeed();  // at the cap
  m.Shop().UnlockSquareShape();           // behind the level-6 gate
  // Asks for the explanation directly, since the unlock handler's own silence would not prove that
  // this path checks the gate too.
  m.Shop().ExplainRefusal(Market::kUnlockSquare);
  for (const Item* item : {&kSpeed, &kSquare}) {
    EXPECT_FALSE(shaking(*item)) << item->prefix;
    EXPECT_FALSE(hint(*item)->ActiveSelf()) << item->prefix;
  }

  // The card takes the press that its grey buy button lets through.
  ASSERT_FALSE(BuyOn(m, kShooting));
  m.Component<platform::Button>(std::string(kShooting.prefix) + "Item")->Click();
  EXPECT_TRUE(hint(kShooting)->ActiveSelf());
}

TEST(MarketPurchase, TheShortOfCoinsHintSpeaksSpanish) {
  MenuScene m;
  m.Load({{pk::kCoins, 0}, {pk::kMenuMethod, 1}});
  m.h.Seconds(menu_testing::kTransitionSeconds);
  // The language changes after the scene has loaded, so the hint must take its text from the
  // current language and not from the one at load.
  m.h.engine().Loc().SetLanguage("Español");
  m.Shop().UpgradeTriangleShootingPower();
  m.h.Frames(1);
  EXPECT_EQ(m.Text(std::string(kShooting.prefix) + "Item/ShortOfCoinsHint"),
            "No hay suficientes monedas");
}

// The two panels have separate coin texts. Buying shooting leaves 100 - 25 = 75, and the main
// panel must show that after the way back, not the 100 it was loaded with.
TEST(MarketCoins, TheMainPanelShowsTheBalanceLeftAfterShopping) {
  MenuScene m;
  m.Load({{pk::kCoins, 100}, {pk::kMenuMethod, 1}});
  m.h.Seconds(menu_testing::kTransitionSeconds);
  ASSERT_TRUE(m.h.Press("TriangleShootingPowerBtn"));
  EXPECT_EQ(m.Text("MarketPanelCanvas/CoinsText"), "75");
  ASSERT_TRUE(m.h.Press("MarketToMenuButton"));
  m.h.Seconds(menu_testing::kTransitionSeconds);
  EXPECT_TRUE(m.Shown("MenuPanelCanvas"));
  EXPECT_EQ(m.Text("MenuPanelCanvas/CoinsText"), "75");
  EXPECT_EQ(m.Int(pk::kCoins), 75);
}

// The limit is inclusive: 101 of 100 is refused with store and text untouched, 100 of 100 empties
// the balance. A successful call also saves and updates the text by itself.
TEST(MarketCoins, DecrementCoinsRefusesMoreThanTheBalance) {
  MenuScene m;
  m.Load({{pk::kCoins, 100}});
  const std::string shown = m.Text("MarketPanelCanvas/CoinsText");
  EXPECT_FALSE(m.Shop().DecrementCoins(101));
  EXPECT_EQ(m.Int(pk::kCoins), 100);
  EXPECT_EQ(m.Text("MarketPanelCanvas/CoinsText"), shown);
  EXPECT_TRUE(m.Shop().DecrementCoins(100));
  EXPECT_EQ(m.Int(pk::kCoins), 0);
  EXPECT_EQ(m.SavedInt(pk::kCoins), 0);
  EXPECT_EQ(m.Text("MarketPanelCanvas/CoinsText"), "0");
}

TEST(MarketCoins, TheBalanceIsReadAtEveryPriceTest) {
  MenuScene m;
  m.Load({{pk::kCoins, 0}});
  // The panel was drawn with no coins, so the speed button is grey; the handler is called directly
  // and must find the 150 in the store, not a balance remembered from loading.
  m.h.store().SetInt(pk::kCoins, 150);  // e.g. a reward paid while the market is open
  m.Shop().UpgradePlayerMovementSpeed();
  EXPECT_EQ(m.Int(kSpeed.key), 1);
  EXPECT_EQ(m.Int(pk::kCoins), 0);
}

TEST(DeveloperActions, DeleteSavedProgressEmptiesTheStoreWithoutRefreshing) {
  MenuScene m;
  m.Load({{pk::kCoins, 777}, {pk::kMaxLevelReached, 12}, {pk::kShowTutorial1, 1}});
  ASSERT_TRUE(m.h.Press("DeleteSavedProgressButton")) << m.h.PressError();
  EXPECT_TRUE(m.h.store().Values().empty());
  // The panels keep what they drew: 777 coins and an open level 12 stay visible over an empty
  // store until the menu is loaded again.
  EXPECT_EQ(m.Text("MenuPanelCanvas/CoinsText"), "777") << "no display is refreshed";
  EXPECT_TRUE(m.Interactable("LevelButton12"));
  // The next start of the menu is a fresh game.
  m.Load();
  EXPECT_EQ(m.Text("MenuPanelCanvas/CoinsText"), "0");
  EXPECT_FALSE(m.Interactable("LevelButton2"));
  EXPECT_EQ(m.Int(pk::kFirstTimePlaying), 1);
}

TEST(DeveloperActions, MoreLevelsSetsElevenAndLeavesTheOpenMarketAlone) {
  // Starting from 1 and from 16 shows that the action sets 11 outright: it raises a low level and
  // lowers a high one.
  for (const int before : {1, 16}) {
    SCOPED_TRACE(before);
    MenuScene m;
    m.Load({{pk::kCoins, 1000}, {pk::kMaxLevelReached, before}});
    const bool squareOpen = BuyOn(m, kSquare);
    ASSERT_TRUE(m.h.Press("MoreLevelsButton"));
    EXPECT_EQ(m.Int(pk::kMaxLevelReached), 11);
    // The new level exists only in the running store at this point; the medium has no value for
    // the key.
    EXPECT_EQ(m.SavedInt(pk::kMaxLevelReached), -999) << "no save follows";
    EXPECT_EQ(BuyOn(m, kSquare), squareOpen);
    EXPECT_EQ(m.h.Find("SquareLock1")->ActiveSelf(), !squareOpen);
    // Buying something redraws the panel, still with the gate read at start.
    m.Shop().UpgradeTriangleShootingPower();
    // Starting from 1, the square stays off although the store now says 11 and 975 coins would
    // cover its 200; starting from 16 it stays on.
    EXPECT_EQ(BuyOn(m, kSquare), squareOpen);
    m.Load();
    EXPECT_TRUE(BuyOn(m, kSquare));
    EXPECT_TRUE(BuyOn(m, kCircle));
    EXPECT_TRUE(m.Interactable("LevelButton11"));
    // Together with the line above this pins the level at exactly 11, also for the run that began
    // at 16.
    EXPECT_FALSE(m.Interactable("LevelButton12"));
  }
}

TEST(DeveloperActions, FreeFunctionsActOnAnyStore) {
  // A store without a medium and without a scene: the functions need nothing but the store passed
  // to them.
  platform::SettingsStore store;
  store.SetInt(pk::kCoins, 5);
  progress::MoreLevels(store);
  EXPECT_EQ(store.GetInt(pk::kMaxLevelReached, 0), 11);
  progress::DeleteSavedProgress(store);
  EXPECT_TRUE(store.Values().empty());
}

TEST(DeveloperActions, CommandLineOptionsActAndSave) {
  struct Row {
    const char* option;
    bool known;
    int maxLevelAfter;  // -1: absent
    bool coinsKept;
  };
  // "--reset" is the beginning of a real option and must still be unknown, so options match as a
  // whole. An unknown or empty option leaves both values as they were.
  for (const Row r :
       {Row{"--reset-progress", true, -1, false}, Row{"--open-levels", true, 11, true},
        Row{"--reset", false, 16, true}, Row{"", false, 16, true}}) {
    SCOPED_TRACE(r.option);
    auto medium = std::make_unique<platform::MemoryMedium>();
    // The store takes ownership of the medium in the next line, so this plain pointer is kept to
    // inspect it; it is valid only as long as the store lives.
    platform::MemoryMedium* saved = medium.get();
    platform::SettingsStore store(std::move(medium));
    store.SetInt(pk::kCoins, 42);
    store.SetInt(pk::kMaxLevelReached, 16);
    EXPECT_EQ(progress::ApplyDeveloperOption(r.option, store), r.known);
    EXPECT_EQ(store.GetInt(pk::kMaxLevelReached, -1), r.maxLevelAfter);
    EXPECT_EQ(store.HasKey(pk::kCoins), r.coinsKept);
    // The two SetInt calls do not save by themselves, so the count is exactly the one save made by
    // a known option.
    EXPECT_EQ(saved->saves, r.known ? 1 : 0);
    if (r.known) {
      // The medium must match the running store after the save: no entries after a reset, two
      // after opening the levels. Old entries left behind would make the sizes differ.
      EXPECT_EQ(saved->saved.size(), store.Values().size());
    }
  }
}

}  // namespace
