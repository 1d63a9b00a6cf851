#pragma once
// The upgrade market of the "Menu" scene: coins buy six permanent upgrades.
#include <array>
#include <cstdint>
#include <functional>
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

  // The six items, in the order of their cards.
  enum Item {
    kMovementSpeed,
    kTriangleShooting,
    kUnlockSquare,
    kSquareShield,
    kUnlockCircle,
    kCircleImitation,
    kItemCount
  };
  // What the scene gives each item's card.
  struct ItemWidgets {
    platform::Label* priceText = nullptr;
    std::vector<platform::Image*> progressImages;
    platform::Button* button = nullptr;
    platform::GameObject* lock = nullptr;  // over a gated item: shown while it is closed
  };

  // Set in the scene.
  std::string alreadyUpgraded;                     // sprite of a filled progress image
  platform::AudioSource* purchaseSound = nullptr;  // plays the purchase clip on a purchase
  std::string purchaseClip;  // the clip that source plays for a purchase (empty: its own clip)
  // How the scene shows an item the balance does not cover (a shake and a hint on its card).
  std::function<void(Item)> onShortOfCoins;
  platform::Label* coinsText = nullptr;
  std::array<ItemWidgets, kItemCount> items;

  void OnSceneStart() override;
  void Describe(platform::FieldWriter& out) const override;

  // The six purchase handlers, bound to the buy buttons.
  void UpgradePlayerMovementSpeed() { Purchase(kMovementSpeed); }
  void UpgradeTriangleShootingPower() { Purchase(kTriangleShooting); }
  void UnlockSquareShape() { Purchase(kUnlockSquare); }
  void UpgradeSquareShieldPower() { Purchase(kSquareShield); }
  void UnlockCircleShape() { Purchase(kUnlockCircle); }
  void UpgradeCircleImitationPower() { Purchase(kCircleImitation); }
  // A purchase of one item: its tests, then CompletePurchase.
  void Purchase(Item item);
  // A press on an item's card around its grey buy button: shows the player why, when the
  // balance is what keeps the item from being bought.
  void ExplainRefusal(Item item);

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
  bool IsOpen(Item item) const;
  void LoadUpgradeData();
  void SaveUpgradeData();
  void UpdateUpgradeUI();
  // The steps of a purchase that passed its tests.
  void CompletePurchase(Item item, int price);
  void Refuse(Item item);
  void ShortOfCoins(Item item);
  void RefuseAtCap(Item item);

  int maxLevelReached = 0;
  // Per item: the level bought (0..5), or 1 once an unlock is bought.
  std::array<int, kItemCount> owned{};
};

}  // namespace progress
