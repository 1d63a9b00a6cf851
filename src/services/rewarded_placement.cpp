/*
 * Carries a rewarded advert from loading to payment. LoadAd asks the service, OnAdLoaded enables
 * the button and registers ShowAd on it, and a press starts the showing. OnShowComplete then
 * checks the report, hides the button and calls the derived class's GrantReward. Loading uses the
 * identifier set in the scene and showing uses the copy made at scene start, so OnSceneStart must
 * run before ShowAd.
 */
#include "services/rewarded_placement.h"

#include "level/game_manager.h"
#include "platform/engine.h"
#include "services/service_names.h"

namespace services {

// Copied handler ids would let the clone's OnDestroy remove handlers that the original registered,
// so both they and _showing start from their defaults.
PlacementBase::PlacementBase(const PlacementBase& o)
    : platform::Component(o),
      platform::AdsLoadListener(o),
      platform::AdsShowListener(o),
      _showAdButton(o._showAdButton),
      _androidAdUnitId(o._androidAdUnitId),
      _adUnitId(o._adUnitId) {}  // a copy owns no handlers and no showing

bool PlacementBase::HasButton(const char* step) {
  if (_showAdButton) return true;
  GetEngine().GetLog().Error(std::string(TypeName()) + " has no button (" + step + ")");
  return false;
}

void PlacementBase::OnSceneStart() {
  _adUnitId = _androidAdUnitId;
  if (HasButton("scene start")) _showAdButton->interactable = true;
}

// Removes handlers by id, so those that other code put on the same button stay.
void PlacementBase::OnDestroy() {
  if (!_showAdButton) return;
  for (int id : _handlerIds) _showAdButton->RemoveListener(id);
  _handlerIds.clear();
}

// Needs neither the button nor the copied identifier, so it can be called before this component's
// scene start.
void PlacementBase::LoadAd() {
  auto* ads = GetEngine().Service<platform::Advertising>();
  if (!ads) {
    GetEngine().GetLog().Error(kLoadErrorPrefix + _androidAdUnitId + ": no advertising service");
    return;
  }
  ads->Load(_androidAdUnitId, platform::ListenerRef<platform::AdsLoadListener>(this, Token()));
}

void PlacementBase::ShowAd() {
  if (!HasButton("show")) return;
  // The button is disabled and the showing marked before Show is called, so a report that arrives
  // during the call already finds both in place.
  _showAdButton->interactable = false;
  _showing = true;
  auto* ads = GetEngine().Service<platform::Advertising>();
  if (!ads) {
    GetEngine().GetLog().Error(kShowErrorPrefix + _adUnitId + ": no advertising service");
    return;
  }
  ads->Show(_adUnitId, platform::ListenerRef<platform::AdsShowListener>(this, Token()));
}

void PlacementBase::OnAdLoaded(const std::string& adUnitId) {
  if (adUnitId != _androidAdUnitId || !HasButton("loaded")) return;
  _showAdButton->interactable = true;
  // Every loaded report registers once more; a press then shows once per registration.
  platform::Weak<platform::Component> self(this);
  // The weak reference is tested before this is used, so a press after the component is gone does
  // nothing.
  _handlerIds.push_back(_showAdButton->AddListener([self, this] {
    if (self) ShowAd();
  }));
}

void PlacementBase::OnAdFailedToLoad(const std::string& adUnitId, platform::AdsLoadError error,
                                     const std::string& message) {
  GetEngine().GetLog().Warning(kLoadErrorPrefix + adUnitId + ": " + platform::ErrorName(error) +
                               " - " + message);
}

void PlacementBase::OnShowFailure(const std::string& adUnitId, platform::AdsShowError error,
                                  const std::string& message) {
  GetEngine().GetLog().Warning(kShowErrorPrefix + adUnitId + ": " + platform::ErrorName(error) +
                               " - " + message);
}

void PlacementBase::OnShowStart(const std::string&) {}
void PlacementBase::OnShowClick(const std::string&) {}

void PlacementBase::OnShowComplete(const std::string& adUnitId,
                                   platform::AdsShowCompletionState state) {
  if (LoadsAgainAfterShowing()) LoadAd();
  if (adUnitId != _adUnitId) return;
  // One showing pays once: a repeated report, or one for no showing of ours, grants nothing.
  if (!_showing) return;
  // Cleared before the state is examined, so a skipped showing is used up too: Skipped followed by
  // Completed pays nothing.
  _showing = false;
  if (state != platform::AdsShowCompletionState::Completed) return;
  if (!HasButton("reward")) return;
  _showAdButton->Object().SetActive(false);
  GrantReward();
}

void PlacementBase::Describe(platform::FieldWriter& out) const {
  out.Field("_androidAdUnitId", _androidAdUnitId);
  out.Field("_adUnitId", _adUnitId);
  out.Field("handlersAdded", static_cast<int>(_handlerIds.size()));
  out.Field("showing", _showing);
}

// With no level controller the amount is not kept for later; the component passed in supplies the
// log and the name in the message.
void GrantCoins(platform::Component& from, int amount) {
  if (auto* gm = level::GameManager::Instance.Get()) {
    gm->IncrementCoins(amount);
  } else {
    from.GetEngine().GetLog().Error(std::string(from.TypeName()) +
                                    ": no level controller to pay the reward");
  }
}

}  // namespace services
