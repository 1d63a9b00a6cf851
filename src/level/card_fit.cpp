#include "level/card_fit.h"

#include "platform/ui.h"

namespace level {

void CardFit::AnchorChildrenToTop(platform::GameObject& card) {
  const auto* rect = card.GetComponent<platform::UiRect>();
  if (!rect) return;
  for (platform::GameObject* child : card.Children()) {
    auto* r = child->GetComponent<platform::UiRect>();
    if (!r) continue;
    // From the anchor's point to the card's top edge, in reference pixels.
    r->position.y -= (1 - r->anchor.y) * rect->size.y;
    r->anchor.y = 1;
  }
}

void CardFit::Fit() {
  auto* rect = Object().GetComponent<platform::UiRect>();
  if (!rect) return;
  const bool withButton = watched && watched->ActiveSelf();
  rect->size.y = withButton ? fullHeight : fullHeight - spareHeight;
}

}  // namespace level
