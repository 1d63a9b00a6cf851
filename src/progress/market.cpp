#include "progress/market.h"

#include <array>
#include <string>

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
  playerMovementSpeedUpgradeLevel = store.GetInt(keys::kPlayerMovementSpeedUpgradeLevel, 0);
  triangleShootingPowerUpgradeLevel = store.GetInt(keys::kTriangleShootingPowerUpgradeLevel, 0);
  unlockSquareShapeUnlocked = store.GetInt(keys::kUnlockSquareShapeUnlocked, 0) == 1;
  squareShieldPowerUpgradeLevel = store.GetInt(keys::kSquareShieldPowerUpgradeLevel, 0);
  unlockCircleShapeUnlocked = store.GetInt(keys::kUnlockCircleShapeUnlocked, 0) == 1;
  circleImitationPowerUpgradeLevel = store.GetInt(keys::kCircleImitationPowerUpgradeLevel, 0);
}

void Market::SaveUpgradeData() {
  auto& store = GetEngine().Store();
  store.SetInt(keys::kPlayerMovementSpeedUpgradeLevel, playerMovementSpeedUpgradeLevel);
  store.SetInt(keys::kTriangleShootingPowerUpgradeLevel, triangleShootingPowerUpgradeLevel);
  store.SetInt(keys::kUnlockSquareShapeUnlocked, unlockSquareShapeUnlocked ? 1 : 0);
  store.SetInt(keys::kSquareShieldPowerUpgradeLevel, squareShieldPowerUpgradeLevel);
  store.SetInt(keys::kUnlockCircleShapeUnlocked, unlockCircleShapeUnlocked ? 1 : 0);
  store.SetInt(keys::kCircleImitationPowerUpgradeLevel, circleImitationPowerUpgradeLevel);
  store.Save();
}

void Market::UpdateUpgradeUI() {
  const bool squareGate = maxLevelReached >= kSquareGateLevel;
  const bool circleGate = maxLevelReached >= kCircleGateLevel;

  // A levelled item: its price or "Max.", its button, its filled images.
  auto levelled = [&](int n, int price, bool gateOpen, bool fillImages, platform::Label* priceText,
                      const std::vector<platform::Image*>& images, platform::Button* button) {
    const bool atCap = n >= ImageCount(images);
    SetText(priceText, atCap ? std::string(kMaxLabel) : std::to_string(price));
    SetInteractable(button, gateOpen && !atCap && CanAffordUpgrade(price));
    if (fillImages) Fill(images, n, alreadyUpgraded);
  };
  auto unlock = [&](bool bought, int price, bool gateOpen, platform::Label* priceText,
                    const std::vector<platform::Image*>& images, platform::Button* button) {
    SetText(priceText, bought ? std::string(kMaxLabel) : std::to_string(price));
    SetInteractable(button, gateOpen && !bought && CanAffordUpgrade(price));
    if (bought) Fill(images, ImageCount(images), alreadyUpgraded);
  };

  levelled(playerMovementSpeedUpgradeLevel,
           GetPlayerMovementSpeedUpgradePrice(playerMovementSpeedUpgradeLevel), true, true,
           playerMovementSpeedUpgradePriceText, playerMovementSpeedProgressImages,
           playerMovementSpeedBtn);
  levelled(triangleShootingPowerUpgradeLevel,
           GetTriangleShootingPowerUpgradePrice(triangleShootingPowerUpgradeLevel), true, true,
           triangleShootingPowerUpgradePriceText, triangleShootingPowerProgressImages,
           triangleShootingPowerBtn);
  unlock(unlockSquareShapeUnlocked, GetUnlockSquareShapeUpgradePrice(), squareGate,
         unlockSquareShapeUpgradePriceText, unlockSquareShapeProgressImages, unlockSquareShapeBtn);
  levelled(squareShieldPowerUpgradeLevel,
           GetSquareShieldPowerUpgradePrice(squareShieldPowerUpgradeLevel),
           squareGate && unlockSquareShapeUnlocked, unlockSquareShapeUnlocked,
           squareShieldPowerUpgradePriceText, squareShieldPowerProgressImages,
           squareShieldPowerBtn);
  unlock(unlockCircleShapeUnlocked, GetUnlockCircleShapeUpgradePrice(), circleGate,
         unlockCircleShapeUpgradePriceText, unlockCircleShapeProgressImages, unlockCircleShapeBtn);
  levelled(circleImitationPowerUpgradeLevel,
           GetCircleImitationPowerUpgradePrice(circleImitationPowerUpgradeLevel),
           circleGate && unlockCircleShapeUnlocked, unlockCircleShapeUnlocked,
           circleImitationPowerUpgradePriceText, circleImitationPowerProgressImages,
           circleImitationPowerBtn);

  SetShown(SquareLock1, !squareGate);
  SetShown(SquareLock2, !squareGate || !unlockSquareShapeUnlocked);
  SetShown(CircleLock1, !circleGate);
  SetShown(CircleLock2, !circleGate || !unlockCircleShapeUnlocked);
}

void Market::PlayPurchaseSound() {
  if (purchaseSound) purchaseSound->Play();
}

void Market::Refuse(platform::Button* button) {
  SetInteractable(button, false);
}

void Market::RefuseAtCap(platform::Button* button, platform::Label* priceText) {
  GetEngine().GetLog().Message(kMaxLevelMessage);
  SetText(priceText, kMaxLabel);
  Refuse(button);
}

void Market::CompletePurchase(int price, bool playSound, int* level, bool* flag) {
  if (playSound) PlayPurchaseSound();
  DecrementCoins(price);
  if (level) ++*level;
  if (flag) *flag = true;
  UpdateUpgradeUI();
  SaveUpgradeData();
}

void Market::UpgradePlayerMovementSpeed() {
  const int n = playerMovementSpeedUpgradeLevel;
  if (!HasPrice(n)) {
    RefuseAtCap(playerMovementSpeedBtn, playerMovementSpeedUpgradePriceText);
    return;
  }
  const int price = GetPlayerMovementSpeedUpgradePrice(n);
  if (!CanAffordUpgrade(price)) {
    GetEngine().GetLog().Message(kInsufficientCoinsMessage);
    Refuse(playerMovementSpeedBtn);
    return;
  }
  // Movement speed is the one purchase without a sound.
  CompletePurchase(price, false, &playerMovementSpeedUpgradeLevel, nullptr);
}

void Market::UpgradeTriangleShootingPower() {
  const int n = triangleShootingPowerUpgradeLevel;
  if (!HasPrice(n)) {
    RefuseAtCap(triangleShootingPowerBtn, triangleShootingPowerUpgradePriceText);
    return;
  }
  const int price = GetTriangleShootingPowerUpgradePrice(n);
  if (!CanAffordUpgrade(price)) {
    GetEngine().GetLog().Message(kInsufficientCoinsMessage);
    Refuse(triangleShootingPowerBtn);
    return;
  }
  CompletePurchase(price, true, &triangleShootingPowerUpgradeLevel, nullptr);
}

void Market::UnlockSquareShape() {
  const int price = GetUnlockSquareShapeUpgradePrice();
  // A bought shape is never sold twice: its coins would buy nothing.
  if (unlockSquareShapeUnlocked || maxLevelReached < kSquareGateLevel || !CanAffordUpgrade(price)) {
    Refuse(unlockSquareShapeBtn);
    return;
  }
  CompletePurchase(price, true, nullptr, &unlockSquareShapeUnlocked);
}

void Market::UpgradeSquareShieldPower() {
  const int n = squareShieldPowerUpgradeLevel;
  if (!HasPrice(n) || maxLevelReached < kSquareGateLevel || !unlockSquareShapeUnlocked) {
    RefuseAtCap(squareShieldPowerBtn, squareShieldPowerUpgradePriceText);
    return;
  }
  const int price = GetSquareShieldPowerUpgradePrice(n);
  if (!CanAffordUpgrade(price)) {
    GetEngine().GetLog().Message(kInsufficientCoinsMessage);
    Refuse(squareShieldPowerBtn);
    return;
  }
  CompletePurchase(price, true, &squareShieldPowerUpgradeLevel, nullptr);
}

void Market::UnlockCircleShape() {
  const int price = GetUnlockCircleShapeUpgradePrice();
  // A bought shape is never sold twice: its coins would buy nothing.
  if (unlockCircleShapeUnlocked || maxLevelReached < kCircleGateLevel || !CanAffordUpgrade(price)) {
    Refuse(unlockCircleShapeBtn);
    return;
  }
  CompletePurchase(price, true, nullptr, &unlockCircleShapeUnlocked);
}

void Market::UpgradeCircleImitationPower() {
  const int n = circleImitationPowerUpgradeLevel;
  if (!HasPrice(n) || maxLevelReached < kCircleGateLevel || !unlockCircleShapeUnlocked) {
    RefuseAtCap(circleImitationPowerBtn, circleImitationPowerUpgradePriceText);
    return;
  }
  const int price = GetCircleImitationPowerUpgradePrice(n);
  if (!CanAffordUpgrade(price)) {
    GetEngine().GetLog().Message(kInsufficientCoinsMessage);
    Refuse(circleImitationPowerBtn);
    return;
  }
  CompletePurchase(price, true, &circleImitationPowerUpgradeLevel, nullptr);
}

void Market::DeleteSavedProgress() {
  progress::DeleteSavedProgress(GetEngine().Store());
}

void Market::MoreLevels() {
  progress::MoreLevels(GetEngine().Store());
}

void Market::Describe(platform::FieldWriter& out) const {
  out.Field("maxLevelReached", maxLevelReached);
  out.Field("playerMovementSpeedUpgradeLevel", playerMovementSpeedUpgradeLevel);
  out.Field("triangleShootingPowerUpgradeLevel", triangleShootingPowerUpgradeLevel);
  out.Field("unlockSquareShapeUnlocked", unlockSquareShapeUnlocked);
  out.Field("squareShieldPowerUpgradeLevel", squareShieldPowerUpgradeLevel);
  out.Field("unlockCircleShapeUnlocked", unlockCircleShapeUnlocked);
  out.Field("circleImitationPowerUpgradeLevel", circleImitationPowerUpgradeLevel);
}

}  // namespace progress
