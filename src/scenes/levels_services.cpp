#include <string>

#include "art/names.h"
#include "level/card_fit.h"
#include "platform/localisation.h"
#include "platform/ui.h"
#include "scenes/levels_scene.h"
#include "scenes/ui_builders.h"
#include "services/ads_initializer.h"
#include "services/native_notifications_controller.h"
#include "services/service_names.h"

namespace scenes {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Scene;
using platform::Vec2;

// The scene's values for the advertising service. The game identifier is not a secret: it only
// names the game to the service, and the local service accepts any. Test adverts are asked for,
// since no real advertising network serves this build.
constexpr const char* kAdsGameId = "trovique-local";
constexpr bool kAdsTestMode = true;

const Color kAdColor = Color::FromBytes(255, 170, 60);
const Color kAdText = Color::FromBytes(32, 22, 8);

using build::Node;

// Between an advert button and the button above it: what a card loses with the button.
constexpr float kAdRowGap = 30;
constexpr float kPauseAdRowGap = 40;

void FitCardTo(GameObject* panel, platform::Button& button, float spare) {
  GameObject* card = nullptr;
  if (panel) {
    for (GameObject* child : panel->Children()) {
      if (child->Name() == "Card") card = child;
    }
  }
  auto* rect = card ? card->GetComponent<platform::UiRect>() : nullptr;
  if (!rect) return;
  level::CardFit::AnchorChildrenToTop(*card);
  auto& fit = card->AddComponent<level::CardFit>();
  fit.watched = &button.Object();
  fit.fullHeight = rect->size.y;
  fit.spareHeight = spare;
}

// An advert button: a warm rounded box, the advert icon on the left and a phrase as its caption.
// It carries no handler of the scene; the placement registers ShowAd once its advert is loaded.
platform::Button& AdButton(Scene& s, const char* name, GameObject* parent, Vec2 slot, Vec2 size,
                           const char* phrase) {
  GameObject& o = Node(s, name, parent, slot, size);
  auto& image = o.AddComponent<platform::Image>();
  image.sprite = art::sprite::kButton;
  image.color = kAdColor;
  image.cornerRadius = size.y * 0.3f;
  auto& button = o.AddComponent<platform::Button>();

  const float iconSide = size.y * 0.5f;
  GameObject& icon = Node(s, "Icon", &o, {-size.x * 0.5f + size.y * 0.6f, 0}, {iconSide, iconSide});
  auto& iconImage = icon.AddComponent<platform::Image>();
  iconImage.sprite = art::sprite::kIconAd;
  iconImage.color = kAdText;
  iconImage.preserveAspect = true;

  // The caption fills what the icon leaves; its size fits the longer phrases on one line.
  const float left = -size.x * 0.5f + size.y * 0.6f + iconSide * 0.5f + size.y * 0.1f;
  const float right = size.x * 0.5f - size.y * 0.15f;
  GameObject& caption = Node(s, "Caption", &o, {(left + right) * 0.5f, 0}, {right - left, size.y});
  auto& label = caption.AddComponent<platform::Label>();
  label.size = size.y * 0.28f;
  label.color = kAdText;
  label.bold = true;
  caption.AddComponent<platform::LocalizedLabel>().phrase = phrase;
  return button;
}

// A placement on its own object at the top of the scene, always active, so that its scene-start
// step runs when the scene starts whichever panel its button waits on.
template <class Placement>
Placement& PlacementObject(Scene& s, platform::Button& button) {
  GameObject& o = s.CreateObject(Placement::kTypeName);
  auto& p = o.AddComponent<Placement>();
  p._showAdButton = &button;
  return p;
}

}  // namespace

void BuildLevelsServices(LevelsSceneParts& parts) {
  Scene& s = *parts.scene;
  const Vec2 size = parts.adButtonSize;

  // The buttons on their panels. The coin adverts of the end panels sit in the panels' button
  // groups, which show once the tally has settled the balance, so a reward is never counted over.
  platform::Button& continueButton =
      AdButton(s, services::kContinueAdButton, parts.continuePanel, parts.continueAdSlot, size,
               services::kContinueAdPhrase);
  platform::Button& gameOverButton = AdButton(
      s, services::kGameOverAdButton, parts.overButtons ? parts.overButtons : parts.gameOverPanel,
      parts.gameOverAdSlot, size, services::kCoinsAdPhrase);
  platform::Button& pauseButton = AdButton(s, services::kPauseAdButton, parts.pausePanel,
                                           parts.pauseAdSlot, size, services::kCoinsAdPhrase);
  platform::Button& winningButton =
      AdButton(s, services::kWinningAdButton,
               parts.winningButtons ? parts.winningButtons : parts.winningPanel,
               parts.winningAdSlot, size, services::kCoinsAdPhrase);

  // A card whose advert button is gone closes the button's row: the two end cards and the pause
  // card lose the row under their last button.
  FitCardTo(parts.gameOverPanel, gameOverButton, parts.adButtonSize.y + kAdRowGap);
  FitCardTo(parts.winningPanel, winningButton, parts.adButtonSize.y + kAdRowGap);
  FitCardTo(parts.pausePanel, pauseButton, parts.adButtonSize.y + kPauseAdRowGap);

  // The placements, then the component that initialises the service and asks them to load.
  auto& continueAd = PlacementObject<services::ContinueAd>(s, continueButton);
  auto& gameOverAd = PlacementObject<services::GameOverAd>(s, gameOverButton);
  auto& pauseAd = PlacementObject<services::PauseAd>(s, pauseButton);
  auto& winningAd = PlacementObject<services::WinningAd>(s, winningButton);

  GameObject& adsObject = s.CreateObject(services::kAdsInitializerObject);
  auto& ads = adsObject.AddComponent<services::AdsInitializer>();
  ads._androidGameId = kAdsGameId;
  ads._testMode = kAdsTestMode;
  ads.gameOverAdsButton = &gameOverAd;
  ads.continueAdsButton = &continueAd;
  ads.winningAdsButton = &winningAd;
  ads.pauseAdsButton = &pauseAd;

  // The reminder: every start of this scene moves it four hours ahead.
  GameObject& android = s.CreateObject(services::kAndroidNotificationsObject);
  auto& androidController = android.AddComponent<services::AndroidNotificationsController>();
  GameObject& ios = s.CreateObject(services::kIosNotificationsObject);
  auto& iosController = ios.AddComponent<services::IosNotificationsController>();
  GameObject& driver = s.CreateObject(services::kNativeNotificationsObject);
  auto& native = driver.AddComponent<services::NativeNotificationsController>();
  native.androidNotificationsController = &androidController;
  native.iosNotificationsController = &iosController;
  services::AddReminderWatch(s);
}

}  // namespace scenes
