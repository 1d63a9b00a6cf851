#include "progress/market.h"

#include <array>
#include <string>

#include "platform/settings_store.h"
#include "progress/developer_actions.h"
#include "progress/keys.h"

namespace progress {

namespace {

constexpr std::array<int, 5> kTriangleShootingPowerPrices = {25, 50, 100, 120, 150};
constexpr std::array<int, 5> kCircleImitationPowerPrices = {70, 95, 120, 150, 175};

// Levels 0..4 have a price; the unsigned test also turns a negative level away.
bool HasPrice(int level) {
  return static_cast<unsigned>(level) < 5u;
}

void SetText(platform::Label* label, const std::string& text) {
  if (label) label->text = text;
}

void SetInteractable(platform::Button* button, bool on) {
  if (button) button->interactable = on;
}

void SetShown(platform::GameObject* marker, bool shown) {
  if (marker) marker->SetActive(shown);
}

// Fills the images below `count`; the others are left as they are.
void Fill(const std::vector<platform::Image*>& images, int count, const std::string& sprite) {
  for (size_t i = 0; i < images.size(); ++i) {
    if (static_cast<int>(i) >= count || !images[i]) continue;
    images[i]->enabled = true;
    images[i]->sprite = sprite;
  }
}

int ImageCount(const std::vector<platform::Image*>& images) {
  return static_cast<int>(images.size());
}

// What the market knows of an item: where it is stored, what it costs, what it waits for.
struct ItemRule {
  const char* key;    // the stored level (0..5), or 0/1 for an unlock
  const char* field;  // its name in the market's description
  int (*price)(int level);
  bool unlock;  // bought once, instead of in five levels
  int gate;     // the level to reach before it is sold (0: none)
  int needs;    // the unlock it needs first (-1: none)
  bool sound;   // whether the purchase plays the purchase sound
};

// In the order of Market::Item.
const ItemRule kRules[Market::kItemCount] = {
    {.key = keys::kPlayerMovementSpeedUpgradeLevel,
     .field = "playerMovementSpeedUpgradeLevel",
     .price = &Market::GetPlayerMovementSpeedUpgradePrice,
     .unlock = false,
     .gate = 0,
     .needs = -1,
     .sound = false},  // movement speed is the one purchase without a sound
    {.key = keys::kTriangleShootingPowerUpgradeLevel,
     .field = "triangleShootingPowerUpgradeLevel",
     .price = &Market::GetTriangleShootingPowerUpgradePrice,
     .unlock = false,
     .gate = 0,
     .needs = -1,
     .sound = true},
    {.key = keys::kUnlockSquareShapeUnlocked,
     .field = "unlockSquareShapeUnlocked",
     .price = [](int) { return Market::GetUnlockSquareShapeUpgradePrice(); },
     .unlock = true,
     .gate = Market::kSquareGateLevel,
     .needs = -1,
     .sound = true},
    {.key = keys::kSquareShieldPowerUpgradeLevel,
     .field = "squareShieldPowerUpgradeLevel",
     .price = &Market::GetSquareShieldPowerUpgradePrice,
     .unlock = false,
     .gate = Market::kSquareGateLevel,
     .needs = Market::kUnlockSquare,
     .sound = true},
    {.key = keys::kUnlockCircleShapeUnlocked,
     .field = "unlockCircleShapeUnlocked",
     .price = [](int) { return Market::GetUnlockCircleShapeUpgradePrice(); },
     .unlock = true,
     .gate = Market::kCircleGateLevel,
     .needs = -1,
     .sound = true},
    {.key = keys::kCircleImitationPowerUpgradeLevel,
     .field = "circleImitationPowerUpgradeLevel",
     .price = &Market::GetCircleImitationPowerUpgradePrice,
     .unlock = false,
     .gate = Market::kCircleGateLevel,
     .needs = Market::kUnlockCircle,
     .sound = true},
};

}  // namespace

int Market::GetPlayerMovementSpeedUpgradePrice(int level) {
  return HasPrice(level) ? 150 * (level + 1) : 0;
}

int Market::GetTriangleShootingPowerUpgradePrice(int level) {
  return HasPrice(level) ? kTriangleShootingPowerPrices[static_cast<size_t>(level)] : 0;
}

int Market::GetSquareShieldPowerUpgradePrice(int level) {
  return HasPrice(level) ? 60 + 25 * level : 0;
}

int Market::GetCircleImitationPowerUpgradePrice(int level) {
  return HasPrice(level) ? kCircleImitationPowerPrices[static_cast<size_t>(level)] : 0;
}

void Market::OnSceneStart() {
  maxLevelReached =
      GetEngine().Store().GetInt(keys::kMaxLevelReached, keys::kMaxLevelReachedDefault);
  LoadUpgradeData();
  UpdateUpgradeUI();
}

bool Market::CanAffordUpgrade(int price) const {
  return GetEngine().Store().GetInt(keys::kCoins, 0) >= price;
}

bool Market::DecrementCoins(int amount) {
  auto& store = GetEngine().Store();
  const int coins = store.GetInt(keys::kCoins, 0);
  if (coins < amount) return false;
  const int balance = coins - amount;
  SetText(coinsText, std::to_string(balance));
  store.SetInt(keys::kCoins, balance);
  store.Save();
  UpdateUpgradeUI();
  return true;
}

void Market::LoadUpgradeData() {
  const auto& store = GetEngine().Store();
  for (int i = 0; i < kItemCount; ++i) {
    const int stored = store.GetInt(kRules[i].key, 0);
    owned[static_cast<size_t>(i)] = kRules[i].unlock ? (stored == 1 ? 1 : 0) : stored;
  }
}

void Market::SaveUpgradeData() {
  auto& store = GetEngine().Store();
  for (int i = 0; i < kItemCount; ++i) store.SetInt(kRules[i].key, owned[static_cast<size_t>(i)]);
  store.Save();
}

// Its gate reached and the unlock it needs bought.
bool Market::IsOpen(Item item) const {
  const ItemRule& r = kRules[item];
  const bool gateReached = r.gate == 0 || maxLevelReached >= r.gate;
  return gateReached && (r.needs < 0 || owned[static_cast<size_t>(r.needs)] != 0);
}

void Market::UpdateUpgradeUI() {
  for (int i = 0; i < kItemCount; ++i) {
    const Item item = static_cast<Item>(i);
    const ItemRule& r = kRules[i];
    const ItemWidgets& w = items[static_cast<size_t>(i)];
    const int n = owned[static_cast<size_t>(i)];
    const int price = r.price(n);
    const int imageCount = ImageCount(w.progressImages);
    const bool atCap = r.unlock ? n != 0 : n >= imageCount;
    SetText(w.priceText, atCap ? std::string(kMaxLabel) : std::to_string(price));
    SetInteractable(w.button, IsOpen(item) && !atCap && CanAffordUpgrade(price));
    // An item that needs an unlock shows no progress until the unlock is bought.
    const bool needsMet = r.needs < 0 || owned[static_cast<size_t>(r.needs)] != 0;
    if (needsMet) Fill(w.progressImages, r.unlock ? (n != 0 ? imageCount : 0) : n, alreadyUpgraded);
    SetShown(w.lock, !IsOpen(item));
  }
}

void Market::Refuse(Item item) {
  SetInteractable(items[item].button, false);
}

void Market::RefuseAtCap(Item item) {
  GetEngine().GetLog().Message(kMaxLevelMessage);
  SetText(items[item].priceText, kMaxLabel);
  Refuse(item);
}

void Market::Purchase(Item item) {
  const ItemRule& r = kRules[item];
  const int n = owned[item];
  if (r.unlock) {
    const int price = r.price(n);
    // A bought shape is never sold twice: its coins would buy nothing.
    if (n != 0 || !IsOpen(item) || !CanAffordUpgrade(price)) {
      if (n == 0 && IsOpen(item)) ShortOfCoins(item);
      Refuse(item);
      return;
    }
    CompletePurchase(item, price);
    return;
  }
  if (!HasPrice(n) || !IsOpen(item)) {
    RefuseAtCap(item);
    return;
  }
  const int price = r.price(n);
  if (!CanAffordUpgrade(price)) {
    GetEngine().GetLog().Message(kInsufficientCoinsMessage);
    ShortOfCoins(item);
    Refuse(item);
    return;
  }
  CompletePurchase(item, price);
}

void Market::ShortOfCoins(Item item) {
  if (onShortOfCoins) onShortOfCoins(item);
}

void Market::ExplainRefusal(Item item) {
  const int n = owned[item];
  const bool available = kRules[item].unlock ? n == 0 : HasPrice(n);
  if (available && IsOpen(item) && !CanAffordUpgrade(kRules[item].price(n))) ShortOfCoins(item);
}

void Market::CompletePurchase(Item item, int price) {
  // The menu's effects source sounds the purchase with the purchase clip, not its click.
  if (kRules[item].sound && purchaseSound) {
    if (purchaseClip.empty()) {
      purchaseSound->Play();
    } else {
      purchaseSound->PlayOneShot(purchaseClip);
    }
  }
  // Both of the purchase's saves reach the file as one: never the coins paid without the upgrade.
  platform::SaveBatch oneSave(GetEngine().Store());
  DecrementCoins(price);
  owned[item] = kRules[item].unlock ? 1 : owned[item] + 1;
  UpdateUpgradeUI();
  SaveUpgradeData();
}

void Market::DeleteSavedProgress() {
  progress::DeleteSavedProgress(GetEngine().Store());
}

void Market::MoreLevels() {
  progress::MoreLevels(GetEngine().Store());
}

void Market::Describe(platform::FieldWriter& out) const {
  out.Field("maxLevelReached", maxLevelReached);
  for (int i = 0; i < kItemCount; ++i) {
    const int n = owned[static_cast<size_t>(i)];
    if (kRules[i].unlock) {
      out.Field(kRules[i].field, n != 0);
    } else {
      out.Field(kRules[i].field, n);
    }
  }
}

}  // namespace progress
