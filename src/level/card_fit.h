#pragma once
// A panel's card that lays out without its advert button once the button is gone (the reward
// paid, or no advert to show): the card loses the button's row at the bottom and stays centred,
// its contents following its top edge, so no empty gap is left where the button was.
#include "platform/engine.h"

namespace level {

class CardFit : public platform::ComponentOf<CardFit> {
 public:
  static constexpr const char* kTypeName = "CardFit";

  platform::GameObject* watched = nullptr;  // the advert button; set in the scene
  float fullHeight = 0;                     // the card's height with the button (reference pixels)
  float spareHeight = 0;                    // what the card loses without it

  void OnSceneStart() override { Fit(); }
  void OnFrame() override { Fit(); }

  // Anchors every child of `card` to its top edge, keeping where each one is, so that they follow
  // the top edge when the card's height changes.
  static void AnchorChildrenToTop(platform::GameObject& card);

 private:
  void Fit();
};

}  // namespace level
