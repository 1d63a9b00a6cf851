#pragma once
// A level page's marker: a UI image with a sorting order. The marker in front (the higher order)
// is drawn full size and bright, the others smaller and dimmed.
#include "platform/engine.h"
#include "platform/ui.h"

namespace menus {

class PageMarker : public platform::ComponentOf<PageMarker> {
 public:
  static constexpr const char* kTypeName = "PageMarker";
  static constexpr int kFrontOrder = 5;

  int sortingOrder = 3;

  void OnCreate() override { Apply(); }
  void OnFrame() override { Apply(); }
  void Describe(platform::FieldWriter& out) const override {
    out.Field("sortingOrder", sortingOrder);
  }
  bool InFront() const { return sortingOrder >= kFrontOrder; }

 private:
  void Apply();
};

}  // namespace menus
