#pragma once
// What the four advert placements share: a button that shows the placement's rewarded advert,
// and the advertising service's load and show reports. A placement grants its reward only when
// the service reports the advert watched to the end.
//
// States within one level scene (the button tells them apart):
//   Waiting   visible, clickable, no handler of ours      scene start
//   Ready     visible, clickable, ShowAd registered       a loaded report for our identifier
//   Showing   visible, not clickable                      a press (ShowAd)
//   Rewarded  hidden                                      a completed showing
//   Spent     visible, not clickable                      a skipped or failed showing
//
// A showing pays at most once: a completion report that repeats one already heard, or that comes
// with no showing asked for, grants nothing.
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/ui.h"

namespace services {

class PlacementBase : public platform::Component,
                      public platform::AdsLoadListener,
                      public platform::AdsShowListener {
 public:
  // Set in the scene.
  platform::Button* _showAdButton = nullptr;
  // The identifier the advertising service knows; loads and loaded reports use it.
  std::string _androidAdUnitId;

  void OnSceneStart() override;
  void OnDestroy() override;
  void Describe(platform::FieldWriter& out) const override;

  void LoadAd();
  void ShowAd();
  // The identifier in use for showings and completion reports, copied at scene start.
  const std::string& AdUnitId() const { return _adUnitId; }
  // The click handlers this placement added to its button and still owns.
  int HandlersAdded() const { return static_cast<int>(_handlerIds.size()); }

  void OnAdLoaded(const std::string& adUnitId) override;
  void OnAdFailedToLoad(const std::string& adUnitId, platform::AdsLoadError error,
                        const std::string& message) override;
  void OnShowFailure(const std::string& adUnitId, platform::AdsShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string& adUnitId) override;
  void OnShowClick(const std::string& adUnitId) override;
  void OnShowComplete(const std::string& adUnitId, platform::AdsShowCompletionState state) override;

 protected:
  explicit PlacementBase(std::string adUnitId) : _androidAdUnitId(std::move(adUnitId)) {}
  PlacementBase(const PlacementBase& o);
  // What a watched advert pays.
  virtual void GrantReward() = 0;
  // True for the placement that asks for a new advert after every showing.
  virtual bool LoadsAgainAfterShowing() const { return false; }
  bool HasButton(const char* step);

 private:
  std::string _adUnitId;
  std::vector<int> _handlerIds;  // the click handlers this placement added
  bool _showing = false;         // a showing was asked for and has not reported its end
};

// Gives a placement class its copy and its type name.
template <class Derived>
class PlacementOf : public PlacementBase {
 public:
  std::unique_ptr<platform::Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  const char* TypeName() const override { return Derived::kTypeName; }

 protected:
  using PlacementBase::PlacementBase;
};

// Adds coins through the level controller; logs when there is none.
void GrantCoins(platform::Component& from, int amount);

}  // namespace services
