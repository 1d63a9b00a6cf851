#pragma once
// The platform's own test advert, for builds with no advertising service: a full-screen overlay
// that takes the frame while it is up, and how it looks.
#include <functional>
#include <string>

#include "platform/ads.h"
#include "platform/engine.h"

namespace platform {

// The full-screen test advert: a dark card marked "Test advert", a countdown, then a close button.
// Skip (button or Escape) during the countdown, close (button or Escape) after it.
class TestAdvertOverlay : public Overlay {
 public:
  static constexpr float kCountdownSeconds = 5;
  static constexpr const char* kMark = "Test advert";
  using Finished = std::function<void(AdsShowCompletionState)>;

  // Touches are laid out on the engine's screen size.
  explicit TestAdvertOverlay(const Engine* engine = nullptr) : engine_(engine) {}

  void Start(std::string adUnitId, Finished finished);
  bool Active() const override { return active_; }
  void Update(const FrameInput& input, float realDt) override;
  void Draw(DrawList& out, int screenW, int screenH) override;

  float Remaining() const { return remaining_; }
  bool CanClose() const { return active_ && remaining_ <= 0; }
  const std::string& AdUnitId() const { return adUnitId_; }
  // The button's rectangle in pixels: "Skip" during the countdown, "Close" after it.
  static Rect ButtonRect(int screenW, int screenH);
  // Ends the advert as its button would: skipped during the countdown, completed after it.
  void PressButton();

 private:
  void End(AdsShowCompletionState state);
  bool active_ = false;
  float remaining_ = 0;
  std::string adUnitId_;
  Finished finished_;
  const Engine* engine_;
  int pressId_ = -1;  // the touch that began on the button
};

}  // namespace platform
