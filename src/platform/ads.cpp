#include "platform/ads.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace platform {

const char* ErrorName(AdsInitializationError e) {
  switch (e) {
    case AdsInitializationError::InternalError:
      return "INTERNAL_ERROR";
    case AdsInitializationError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case AdsInitializationError::AdBlockerDetected:
      return "AD_BLOCKER_DETECTED";
    case AdsInitializationError::Unknown:
      break;
  }
  return "UNKNOWN";
}

const char* ErrorName(AdsLoadError e) {
  switch (e) {
    case AdsLoadError::InitializeFailed:
      return "INITIALIZE_FAILED";
    case AdsLoadError::InternalError:
      return "INTERNAL_ERROR";
    case AdsLoadError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case AdsLoadError::NoFill:
      return "NO_FILL";
    case AdsLoadError::Timeout:
      return "TIMEOUT";
    case AdsLoadError::Unknown:
      break;
  }
  return "UNKNOWN";
}

const char* ErrorName(AdsShowError e) {
  switch (e) {
    case AdsShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case AdsShowError::NotReady:
      return "NOT_READY";
    case AdsShowError::VideoPlayerError:
      return "VIDEO_PLAYER_ERROR";
    case AdsShowError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case AdsShowError::NoConnection:
      return "NO_CONNECTION";
    case AdsShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    case AdsShowError::InternalError:
      return "INTERNAL_ERROR";
    case AdsShowError::Unknown:
      break;
  }
  return "UNKNOWN";
}

const char* StateName(AdsShowCompletionState s) {
  switch (s) {
    case AdsShowCompletionState::Completed:
      return "COMPLETED";
    case AdsShowCompletionState::Skipped:
      return "SKIPPED";
    case AdsShowCompletionState::Unknown:
      break;
  }
  return "UNKNOWN";
}

// ---- The shared model -------------------------------------------------------------------------

void AdvertisingModel::PostAfter(int frames, std::function<void()> task) {
  if (frames <= 1) {
    engine_.Post(std::move(task));
    return;
  }
  engine_.Post(
      [this, frames, task = std::move(task)]() mutable { PostAfter(frames - 1, std::move(task)); });
}

void AdvertisingModel::Initialize(const std::string& gameId, bool testMode,
                                  ListenerRef<AdsInitializationListener> listener) {
  // A second request while the first is pending (or after it) changes nothing.
  if (init_ != InitState::NotStarted) return;
  if (gameId.empty()) {
    engine_.Post([listener] {
      if (auto* l = listener.Get()) {
        l->OnInitializationFailed(AdsInitializationError::InvalidArgument,
                                  "the game identifier is empty");
      }
    });
    return;
  }
  init_ = InitState::Pending;
  gameId_ = gameId;
  testMode_ = testMode;
  initListener_ = listener;
  const int frames = InitializationFrames();
  if (frames >= 0) PostAfter(frames, [this] { CompleteInitialization(); });
}

void AdvertisingModel::CompleteInitialization() {
  init_ = InitState::Done;
  std::vector<LoadRequest> waiting;
  waiting.swap(waiting_);
  for (const auto& r : waiting) StartLoad(r);
  if (auto* l = initListener_.Get()) l->OnInitializationComplete();
}

bool AdvertisingModel::Contains(const std::vector<LoadRequest>& list, const LoadRequest& r) {
  return std::any_of(list.begin(), list.end(), [&](const LoadRequest& o) {
    return o.adUnitId == r.adUnitId && o.listener.SameListener(r.listener);
  });
}

void AdvertisingModel::Load(const std::string& adUnitId, ListenerRef<AdsLoadListener> listener) {
  auto fail = [this, adUnitId, listener](AdsLoadError e, std::string message) {
    engine_.Post([adUnitId, listener, e, message] {
      if (auto* l = listener.Get()) l->OnAdFailedToLoad(adUnitId, e, message);
    });
  };
  if (adUnitId.empty())
    return fail(AdsLoadError::InvalidArgument, "the ad unit identifier is empty");
  const LoadRequest request{adUnitId, listener};
  switch (init_) {
    case InitState::NotStarted:
      return fail(AdsLoadError::InitializeFailed, "the advertising service is not initialised");
    case InitState::Pending:
      // One report per ad unit and listener, however often it was asked for meanwhile.
      if (!Contains(waiting_, request)) waiting_.push_back(request);
      return;
    case InitState::Done:
      StartLoad(request);
      return;
  }
}

void AdvertisingModel::StartLoad(const LoadRequest& request) {
  if (Contains(inFlight_, request)) return;
  inFlight_.push_back(request);
  PostAfter(LoadFrames(), [this, request] {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const LoadRequest& o) {
      return o.adUnitId == request.adUnitId && o.listener.SameListener(request.listener);
    });
    if (it != inFlight_.end()) inFlight_.erase(it);
    AdsLoadError error = AdsLoadError::Unknown;
    std::string message;
    const bool ok = LoadSucceeds(request.adUnitId, error, message);
    if (ok) ready_.insert(request.adUnitId);
    auto* l = request.listener.Get();
    if (!l) return;
    if (ok) {
      l->OnAdLoaded(request.adUnitId);
    } else {
      l->OnAdFailedToLoad(request.adUnitId, error, message);
    }
  });
}

void AdvertisingModel::Show(const std::string& adUnitId, ListenerRef<AdsShowListener> listener) {
  auto fail = [this, adUnitId, listener](AdsShowError e, std::string message) {
    engine_.Post([adUnitId, listener, e, message] {
      if (auto* l = listener.Get()) l->OnShowFailure(adUnitId, e, message);
    });
  };
  if (showing_) return fail(AdsShowError::AlreadyShowing, "another advert is showing");
  if (init_ != InitState::Done) {
    return fail(AdsShowError::NotInitialized, "the advertising service is not initialised");
  }
  if (!IsReady(adUnitId)) return fail(AdsShowError::NotReady, "the advert is not loaded");
  ready_.erase(adUnitId);  // a loaded advert shows once
  showing_ = true;
  showingId_ = adUnitId;
  showListener_ = listener;
  engine_.Post([adUnitId, listener] {
    if (auto* l = listener.Get()) l->OnShowStart(adUnitId);
  });
  BeginShowing(adUnitId);
}

void AdvertisingModel::FinishShowing(AdsShowCompletionState state) {
  if (!showing_) return;
  showing_ = false;
  engine_.Post([id = showingId_, listener = showListener_, state] {
    if (auto* l = listener.Get()) l->OnShowComplete(id, state);
  });
}

// ---- The test advert overlay ------------------------------------------------------------------

void TestAdvertOverlay::Start(std::string adUnitId, Finished finished) {
  active_ = true;
  remaining_ = kCountdownSeconds;
  adUnitId_ = std::move(adUnitId);
  finished_ = std::move(finished);
  pressId_ = -1;
}

void TestAdvertOverlay::End(AdsShowCompletionState state) {
  active_ = false;
  pressId_ = -1;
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
    if (t.phase == TouchPhase::Began) {
      pressId_ = button.Contains(t.position) ? t.id : -1;
    } else if (t.id == pressId_ && t.phase == TouchPhase::Ended) {
      pressId_ = -1;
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
    const float done = 1.0f - remaining_ / kCountdownSeconds;
    for (int i = 0; i < kDots; ++i) {
      const float a = 1.5707964f - 6.2831855f * static_cast<float>(i) / kDots;
      const Vec2 p{c.x + std::cos(a) * ring * 1.22f, c.y + std::sin(a) * ring * 1.22f};
      const bool lit = static_cast<float>(i) < done * kDots;
      out.Circle(p, 9 * s, lit ? Color::FromBytes(255, 170, 60) : white.WithAlpha(0.18f));
    }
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
  overlay_->Start(adUnitId, [this](AdsShowCompletionState state) { FinishShowing(state); });
}

// ---- Scripted outcomes ------------------------------------------------------------------------

bool ParseAdScript(const std::string& text, AdScript& out) {
  if (text == "complete")
    out = AdScript::Complete;
  else if (text == "skip")
    out = AdScript::Skip;
  else if (text == "fail")
    out = AdScript::Fail;
  else if (text == "none")
    out = AdScript::None;
  else
    return false;
  return true;
}

void ScriptedAdvertising::Initialize(const std::string& gameId, bool testMode,
                                     ListenerRef<AdsInitializationListener> listener) {
  ++initializeCalls_;
  initListener_ = listener;
  AdvertisingModel::Initialize(gameId, testMode, listener);
}

void ScriptedAdvertising::Load(const std::string& adUnitId, ListenerRef<AdsLoadListener> listener) {
  loads_.push_back({adUnitId, listener});
  if (script_ != AdScript::None) AdvertisingModel::Load(adUnitId, listener);
}

void ScriptedAdvertising::Show(const std::string& adUnitId, ListenerRef<AdsShowListener> listener) {
  shows_.push_back({adUnitId, listener});
  if (script_ != AdScript::None) AdvertisingModel::Show(adUnitId, listener);
}

bool ScriptedAdvertising::LoadSucceeds(const std::string& adUnitId, AdsLoadError& error,
                                       std::string& message) {
  if (script_ != AdScript::Fail) return true;
  error = AdsLoadError::NoFill;
  message = "no advert available for " + adUnitId;
  return false;
}

void ScriptedAdvertising::BeginShowing(const std::string& adUnitId) {
  (void)adUnitId;
  FinishShowing(script_ == AdScript::Skip ? AdsShowCompletionState::Skipped
                                          : AdsShowCompletionState::Completed);
}

int ScriptedAdvertising::LoadRequests(const std::string& adUnitId) const {
  return static_cast<int>(std::count_if(loads_.begin(), loads_.end(),
                                        [&](const auto& r) { return r.adUnitId == adUnitId; }));
}

int ScriptedAdvertising::ShowRequests(const std::string& adUnitId) const {
  return static_cast<int>(std::count_if(shows_.begin(), shows_.end(),
                                        [&](const auto& r) { return r.adUnitId == adUnitId; }));
}

std::vector<std::string> ScriptedAdvertising::LoadOrder() const {
  std::vector<std::string> out;
  for (const auto& r : loads_) out.push_back(r.adUnitId);
  return out;
}

template <class L>
ListenerRef<L> ScriptedAdvertising::Latest(const std::vector<Request<L>>& list,
                                           const std::string& id) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->adUnitId == id) return it->listener;
  }
  return {};
}

void ScriptedAdvertising::ReportInitializationComplete() {
  // The service counts as initialised from then on, as it would after a real report.
  engine_.Post([this] { CompleteInitialization(); });
}

void ScriptedAdvertising::ReportInitializationFailed(AdsInitializationError error,
                                                     const std::string& message) {
  engine_.Post([l = initListener_, error, message] {
    if (auto* p = l.Get()) p->OnInitializationFailed(error, message);
  });
}

void ScriptedAdvertising::ReportLoaded(const std::string& adUnitId, const std::string& reportedId) {
  engine_.Post([l = Latest(loads_, adUnitId), id = reportedId.empty() ? adUnitId : reportedId] {
    if (auto* p = l.Get()) p->OnAdLoaded(id);
  });
}

void ScriptedAdvertising::ReportLoadFailed(const std::string& adUnitId, AdsLoadError error,
                                           const std::string& message) {
  engine_.Post([l = Latest(loads_, adUnitId), adUnitId, error, message] {
    if (auto* p = l.Get()) p->OnAdFailedToLoad(adUnitId, error, message);
  });
}

void ScriptedAdvertising::ReportShowComplete(const std::string& adUnitId,
                                             AdsShowCompletionState state,
                                             const std::string& reportedId) {
  engine_.Post(
      [l = Latest(shows_, adUnitId), id = reportedId.empty() ? adUnitId : reportedId, state] {
        if (auto* p = l.Get()) p->OnShowComplete(id, state);
      });
}

void ScriptedAdvertising::ReportShowFailure(const std::string& adUnitId, AdsShowError error,
                                            const std::string& message) {
  engine_.Post([l = Latest(shows_, adUnitId), adUnitId, error, message] {
    if (auto* p = l.Get()) p->OnShowFailure(adUnitId, error, message);
  });
}

}  // namespace platform
