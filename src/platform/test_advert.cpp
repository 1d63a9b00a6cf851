#include "platform/test_advert.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui.h"

namespace platform {

void TestAdvertOverlay::Start(std::string adUnitId, Finished finished) {
  active_ = true;
  remaining_ = kCountdownSeconds;
  adUnitId_ = std::move(adUnitId);
  finished_ = std::move(finished);
  // Forgets any earlier press, so that only a touch that begins on the button during this advert
  // can press it.
  pressId_ = -1;
}

void TestAdvertOverlay::End(AdsShowCompletionState state) {
  active_ = false;
  pressId_ = -1;
  // The callback is moved out and the state reset before the call, because the callback may start
  // another advert, which a later reset would wipe out.
  Finished f = std::move(finished_);
  finished_ = nullptr;
  if (f) f(state);
}

void TestAdvertOverlay::PressButton() {
  if (!active_) return;
  End(remaining_ > 0 ? AdsShowCompletionState::Skipped : AdsShowCompletionState::Completed);
}

Rect TestAdvertOverlay::ButtonRect(int screenW, int screenH) {
  const float s = UiRect::CanvasScale(screenW, screenH);
  // A centre and half extents: at scale 0.5 the button is 220 by 75 px, its centre 280 px from the
  // middle of the screen.
  return {{screenW * 0.5f, screenH * 0.5f - 560 * s}, {220 * s, 75 * s}};
}

void TestAdvertOverlay::Update(const FrameInput& input, float realDt) {
  if (!active_) return;
  // Real time: the advert runs on while the game is paused.
  remaining_ = std::max(0.0f, remaining_ - std::max(0.0f, realDt));
  if (input.KeyDown(Key::Escape)) return PressButton();
  const Rect button =
      engine_ ? ButtonRect(engine_->ScreenWidth(), engine_->ScreenHeight())
              : ButtonRect(static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
  for (int i = 0; i < input.touchCount; ++i) {
    const Touch& t = input.touches[static_cast<size_t>(i)];
    // Each new touch replaces the one being followed, so a second finger put down off the button
    // cancels the press.
    if (t.phase == TouchPhase::Began) {
      pressId_ = button.Contains(t.position) ? t.id : -1;
    } else if (t.id == pressId_ && t.phase == TouchPhase::Ended) {
      pressId_ = -1;
      // A finger that slid off before lifting does not press. The return matters: the callback may
      // have started a new advert, which the remaining touches of this frame must not reach.
      if (button.Contains(t.position)) return PressButton();
    } else if (t.id == pressId_ && t.phase == TouchPhase::Cancelled) {
      pressId_ = -1;
    }
  }
}

void TestAdvertOverlay::Draw(DrawList& out, int screenW, int screenH) {
  if (!active_) return;
  const float s = UiRect::CanvasScale(screenW, screenH);
  const Vec2 mid{screenW * 0.5f, screenH * 0.5f};
  const Color white{1, 1, 1, 1};
  // The middle serves as the half extents too, so the box covers the whole screen.
  out.RoundedBox(mid, mid, 0, Color::FromBytes(4, 6, 12, 242));
  out.RoundedBox(mid, {440 * s, 720 * s}, 48 * s, Color::FromBytes(30, 36, 60));
  out.RoundedBox({mid.x, mid.y + 560 * s}, {360 * s, 70 * s}, 24 * s,
                 Color::FromBytes(255, 170, 60));
  out.Text(TestAdvertOverlay::kMark, {mid.x, mid.y + 560 * s}, 64 * s, Color::FromBytes(20, 16, 8),
           TextAlign::Center, true);
  out.Text("No real advert is shown here", {mid.x, mid.y + 380 * s}, 44 * s, white);
  out.Text("Ad unit: " + adUnitId_, {mid.x, mid.y + 300 * s}, 40 * s, white.WithAlpha(0.7f));
  const float ring = 150 * s;
  const Vec2 c{mid.x, mid.y + 20 * s};
  if (remaining_ > 0) {
    // The countdown inside a ring of dots that light up as the seconds pass.
    out.Circle(c, ring, Color::FromBytes(72, 160, 255));
    out.Circle(c, ring * 0.86f, Color::FromBytes(30, 36, 60));
    constexpr int kDots = 20;
    // With 3 of 5 seconds left this is 0.4, which lights 8 of the 20 dots.
    const float done = 1.0f - remaining_ / kCountdownSeconds;
    for (int i = 0; i < kDots; ++i) {
      const float a = 1.5707964f - 6.2831855f * static_cast<float>(i) / kDots;
      const Vec2 p{c.x + std::cos(a) * ring * 1.22f, c.y + std::sin(a) * ring * 1.22f};
      const bool lit = static_cast<float>(i) < done * kDots;
      out.Circle(p, 9 * s, lit ? Color::FromBytes(255, 170, 60) : white.WithAlpha(0.18f));
    }
    // Rounded up, so 4.2 shows as 5 and the last second shows 1 until the tick replaces it.
    const int secs = static_cast<int>(std::ceil(remaining_));
    out.Text(std::to_string(secs), c, 150 * s, white, TextAlign::Center, true);
    out.Text("Watch to the end for the reward", {mid.x, mid.y - 300 * s}, 40 * s,
             white.WithAlpha(0.8f));
  } else {
    // A tick in a green ring: the advert has been watched.
    const Color green = Color::FromBytes(84, 214, 120);
    out.Circle(c, ring, green);
    out.Circle(c, ring * 0.86f, Color::FromBytes(30, 36, 60));
    const float w = 13 * s;
    // A quad with a circle at each end, which rounds the tips and fills the corner where the two
    // strokes meet. The ends must differ, as their distance is divided by.
    auto stroke = [&](Vec2 a, Vec2 b) {
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      const Vec2 n{-dy / len * w, dx / len * w};
      const Vec2 quad[4] = {{a.x + n.x, a.y + n.y},
                            {b.x + n.x, b.y + n.y},
                            {b.x - n.x, b.y - n.y},
                            {a.x - n.x, a.y - n.y}};
      out.Polygon(quad, 4, green);
      out.Circle(a, w, green);
      out.Circle(b, w, green);
    };
    const Vec2 k1{c.x - 58 * s, c.y + 2 * s}, k2{c.x - 16 * s, c.y - 42 * s},
        k3{c.x + 64 * s, c.y + 52 * s};
    stroke(k1, k2);
    stroke(k2, k3);
    out.Text("Reward earned", {mid.x, mid.y - 230 * s}, 52 * s, white, TextAlign::Center, true);
    out.Text("Close the advert to collect it", {mid.x, mid.y - 300 * s}, 40 * s,
             white.WithAlpha(0.8f));
  }
  const Rect b = ButtonRect(screenW, screenH);
  // The same limit as in PressButton, so the label tells what a press will report.
  const bool canClose = remaining_ <= 0;
  out.RoundedBox(b.center, b.half, 36 * s,
                 canClose ? Color::FromBytes(84, 214, 120) : Color::FromBytes(90, 96, 120));
  out.Text(canClose ? "Close" : "Skip", b.center, 56 * s, white, TextAlign::Center, true);
}

// ---- Local test adverts -----------------------------------------------------------------------

LocalAdvertising::LocalAdvertising(Engine& engine)
    : AdvertisingModel(engine), overlay_(std::make_shared<TestAdvertOverlay>(&engine)) {
  engine.AddOverlay(overlay_);
}

void LocalAdvertising::BeginShowing(const std::string& adUnitId) {
  // The callback holds this object by its bare pointer, so the object must outlive the showing.
  overlay_->Start(adUnitId, [this](AdsShowCompletionState state) { FinishShowing(state); });
}

}  // namespace platform
