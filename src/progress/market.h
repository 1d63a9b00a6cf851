#pragma once
// The upgrade market of the "Menu" scene: coins buy six permanent upgrades.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace progress {

class Market : public platform::ComponentOf<Market> {
 public:
  static constexpr const char* kTypeName = "Market";

  // Log lines of a refused purchase.
  static constexpr const char* kMaxLevelMessage = "Max upgrade level reached!";
  static constexpr const char* kInsufficientCoinsMessage =
      "Insufficient coins to purchase the upgrade!";
  // The price label of an item at its cap.
  static constexpr const char* kMaxLabel = "Max.";
  static constexpr int kMaxUpgradeLevel = 5;
  static constexpr int kSquareGateLevel = 6;
  static constexpr int kCircleGateLevel = 11;

  // Set in the scene.
  std::string alreadyUpgraded;                     // sprite of a filled progress image
  platform::AudioSource* purchaseSound = nullptr;  // plays its clip on a purchase
  platform::Label* coinsText = nullptr;
  platform::Label* playerMovementSpeedUpgradePriceText = nullptr;
  std::vector<platform::Image*> playerMovementSpeedProgressImages;
  platform::Button* playerMovementSpeedBtn = nullptr;
  platform::Label* triangleShootingPowerUpgradePriceText = nullptr;
  std::vector<platform::Image*> triangleShootingPowerProgressImages;
  platform::Button* triangleShootingPowerBtn = nullptr;
  platform::Label* unlockSquareShapeUpgradePriceText = nullptr;
  std::vector<platform::Image*> unlockSquareShapeProgressImages;
  platform::Button* unlockSquareShapeBtn = nullptr;
  platform::Label* squareShieldPowerUpgradePriceText = nullptr;
  std::vector<platform::Image*> squareShieldPowerProgressImages;
  platform::Button* squareShieldPowerBtn = nullptr;
  platform::Label* unlockCircleShapeUpgradePriceText = nullptr;
  std::vector<platform::Image*> unlockCircleShapeProgressImages;
  platform::Button* unlockCircleShapeBtn = nullptr;
  platform::Label* circleImitationPowerUpgradePriceText = nullptr;
  std::vector<platform::Image*> circleImitationPowerProgressImages;
  platform::Button* circleImitationPowerBtn = nullptr;
  platform::GameObject* SquareLock1 = nullptr;
  platform::GameObject* SquareLock2 = nullptr;
  platform::GameObject* CircleLock1 = nullptr;
  platform::GameObject* CircleLock2 = nullptr;

  void OnSceneStart() override;
  void Describe(platform::FieldWriter& out) const override;

  // The six purchase handlers, bound to the buy buttons.
  void UpgradePlayerMovementSpeed();
  void UpgradeTriangleShootingPower();
  void UnlockSquareShape();
  void UpgradeSquareShieldPower();
  void UnlockCircleShape();
  void UpgradeCircleImitationPower();

  // Takes `amount` from the stored balance; false (and nothing changes) when it is short.
  bool DecrementCoins(int amount);

  // Developer actions; no display is refreshed.
  void DeleteSavedProgress();
  void MoreLevels();

  // The prices: for a levelled item at level n (0 for a level outside 0..4), and the unlocks.
  static int GetPlayerMovementSpeedUpgradePrice(int level);
  static int GetTriangleShootingPowerUpgradePrice(int level);
  static int GetSquareShieldPowerUpgradePrice(int level);
  static int GetCircleImitationPowerUpgradePrice(int level);
  static int GetUnlockSquareShapeUpgradePrice() { return 200; }
  static int GetUnlockCircleShapeUpgradePrice() { return 250; }

 private:
  bool CanAffordUpgrade(int price) const;
  void LoadUpgradeData();
  void SaveUpgradeData();
  void UpdateUpgradeUI();
  void PlayPurchaseSound();
  // The shared steps of a purchase that passed its tests.
  void CompletePurchase(int price, bool playSound, int* level, bool* flag);
  void Refuse(platform::Button* button);
  void RefuseAtCap(platform::Button* button, platform::Label* priceText);

  int maxLevelReached = 0;
  int playerMovementSpeedUpgradeLevel = 0;
  int triangleShootingPowerUpgradeLevel = 0;
  bool unlockSquareShapeUnlocked = false;
  int squareShieldPowerUpgradeLevel = 0;
  bool unlockCircleShapeUnlocked = false;
  int circleImitationPowerUpgradeLevel = 0;
};

}  // namespace progress
