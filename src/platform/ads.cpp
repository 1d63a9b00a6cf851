/*
 * Models an advertising service as a small state machine over initialisation, loading and showing,
 * and adds a scripted variant for tests. Requests check the state at once, but their reports are
 * posted to the engine, so a listener is not called from inside its own request. Initialisation
 * must complete before loads start, and a load must succeed before its advert can be shown. The
 * scripted variant records requests, passes them to the model unless its script is None, and can
 * also post chosen reports directly.
 */
#include "platform/ads.h"

#include <algorithm>

namespace platform {

// Unknown leaves the switch and shares the final return with any value outside the enumeration, so
// the result is never null. The three functions below work the same way.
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
  // Counts down by posting itself again. With 3, the first boundary runs it with 2, the second
  // with 1, which posts the task itself for the third. Zero and negative counts act like 1, so the
  // task is never run directly from here.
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
  // The state stays NotStarted after this failure, so a later call with a proper identifier can
  // still succeed.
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
  // A negative delay schedules nothing and leaves the state at Pending until a subclass calls
  // CompleteInitialization.
  if (frames >= 0) PostAfter(frames, [this] { CompleteInitialization(); });
}

void AdvertisingModel::CompleteInitialization() {
  init_ = InitState::Done;
  std::vector<LoadRequest> waiting;
  // Swapping empties the member list before any load starts, so the loop runs over a list nothing
  // else can change.
  waiting.swap(waiting_);
  // Waiting loads start before the listener is told. If it asks for the same advert again from its
  // callback, StartLoad finds the request in flight and does not double it.
  for (const auto& r : waiting) StartLoad(r);
  if (auto* l = initListener_.Get()) l->OnInitializationComplete();
}

// Two requests are the same when the ad unit and the listener pointer match; the life token is not
// compared.
bool AdvertisingModel::Contains(const std::vector<LoadRequest>& list, const LoadRequest& r) {
  return std::any_of(list.begin(), list.end(), [&](const LoadRequest& o) {
    return o.adUnitId == r.adUnitId && o.listener.SameListener(r.listener);
  });
}

void AdvertisingModel::Load(const std::string& adUnitId, ListenerRef<AdsLoadListener> listener) {
  // The lambda posted here copies the identifier, listener and message, because it runs after this
  // call has returned and its arguments may be gone.
  auto fail = [this, adUnitId, listener](AdsLoadError e, std::string message) {
    engine_.Post([adUnitId, listener, e, message] {
      if (auto* l = listener.Get()) l->OnAdFailedToLoad(adUnitId, e, message);
    });
  };
  if (adUnitId.empty())
    return fail(AdsLoadError::InvalidArgument, "the ad unit identifier is empty");
  const LoadRequest request{adUnitId, listener};
  // The initialisation state decides the outcome: fail before it was asked for, queue while it is
  // pending, start at once when it is done.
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
  // A repeat while the first is still in flight is dropped, and its caller is served by that one
  // report. The same ad unit with another listener counts as a separate load.
  if (Contains(inFlight_, request)) return;
  inFlight_.push_back(request);
  PostAfter(LoadFrames(), [this, request] {
    // The entry is searched for again because other loads may have been added or removed since,
    // which would make a saved position wrong.
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const LoadRequest& o) {
      return o.adUnitId == request.adUnitId && o.listener.SameListener(request.listener);
    });
    // Removed before the listener is called, so the callback can ask for the same advert again,
    // for example after a failure.
    if (it != inFlight_.end()) inFlight_.erase(it);
    AdsLoadError error = AdsLoadError::Unknown;
    std::string message;
    const bool ok = LoadSucceeds(request.adUnitId, error, message);
    // The advert becomes ready even if the listener has gone by now; only the report is lost.
    // Loading an ad unit twice before showing it still leaves one entry in the set, so it allows
    // one showing.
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
  // The order of the checks decides which error is reported: a running advert comes first, then
  // initialisation, then readiness. An empty identifier ends as NotReady, since Load never makes
  // one ready.
  if (showing_) return fail(AdsShowError::AlreadyShowing, "another advert is showing");
  if (init_ != InitState::Done) {
    return fail(AdsShowError::NotInitialized, "the advertising service is not initialised");
  }
  if (!IsReady(adUnitId)) return fail(AdsShowError::NotReady, "the advert is not loaded");
  ready_.erase(adUnitId);  // a loaded advert shows once
  showing_ = true;
  showingId_ = adUnitId;
  showListener_ = listener;
  // Posted before BeginShowing, which may finish the showing immediately, so the start report is
  // queued ahead of the completion.
  engine_.Post([adUnitId, listener] {
    if (auto* l = listener.Get()) l->OnShowStart(adUnitId);
  });
  BeginShowing(adUnitId);
}

void AdvertisingModel::FinishShowing(AdsShowCompletionState state) {
  // Lets each showing complete only once; a further call does nothing.
  if (!showing_) return;
  showing_ = false;
  // The identifier and listener are copied into the task. The flag is already cleared, so another
  // Show could replace the members before this report is delivered.
  engine_.Post([id = showingId_, listener = showListener_, state] {
    if (auto* l = listener.Get()) l->OnShowComplete(id, state);
  });
}

// ---- Scripted outcomes ------------------------------------------------------------------------

bool ParseAdScript(const std::string& text, AdScript& out) {
  // The match is exact, including case. For an unknown word the function returns false and leaves
  // out untouched.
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
  // Every call is counted, including those the model ignores because initialisation is already
  // under way.
  ++initializeCalls_;
  initListener_ = listener;
  AdvertisingModel::Initialize(gameId, testMode, listener);
}

void ScriptedAdvertising::Load(const std::string& adUnitId, ListenerRef<AdsLoadListener> listener) {
  loads_.push_back({adUnitId, listener});
  // The request is recorded whatever the script, so tests can count it. Under None the model never
  // sees it and no report follows by itself.
  if (script_ != AdScript::None) AdvertisingModel::Load(adUnitId, listener);
}

void ScriptedAdvertising::Show(const std::string& adUnitId, ListenerRef<AdsShowListener> listener) {
  shows_.push_back({adUnitId, listener});
  if (script_ != AdScript::None) AdvertisingModel::Show(adUnitId, listener);
}

bool ScriptedAdvertising::LoadSucceeds(const std::string& adUnitId, AdsLoadError& error,
                                       std::string& message) {
  // Only the Fail script refuses, and always with NoFill. As nothing becomes ready then, a later
  // Show fails with NotReady.
  if (script_ != AdScript::Fail) return true;
  error = AdsLoadError::NoFill;
  message = "no advert available for " + adUnitId;
  return false;
}

void ScriptedAdvertising::BeginShowing(const std::string& adUnitId) {
  (void)adUnitId;
  // The showing ends inside the Show call itself, with no time passing, but the completion is
  // posted and so still arrives later. Skip reports Skipped and the other scripts Completed.
  FinishShowing(script_ == AdScript::Skip ? AdsShowCompletionState::Skipped
                                          : AdsShowCompletionState::Completed);
}

int ScriptedAdvertising::LoadRequests(const std::string& adUnitId) const {
  // Counts requests, not loads carried out: two calls for one ad unit give 2 even if the model
  // merged them.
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
  // Searches from the back, so the newest request for the identifier wins. With no match the empty
  // reference returned has a null listener, and a report to it is dropped.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->adUnitId == id) return it->listener;
  }
  return {};
}

// Goes through the model rather than calling a listener directly, so IsInitialized turns true as
// well.
void ScriptedAdvertising::ReportInitializationComplete() {
  // The service counts as initialised from then on, as it would after a real report.
  engine_.Post([this] { CompleteInitialization(); });
}

// Only delivers the message; the model's initialisation state is not changed.
void ScriptedAdvertising::ReportInitializationFailed(AdsInitializationError error,
                                                     const std::string& message) {
  engine_.Post([l = initListener_, error, message] {
    if (auto* p = l.Get()) p->OnInitializationFailed(error, message);
  });
}

void ScriptedAdvertising::ReportLoaded(const std::string& adUnitId, const std::string& reportedId) {
  // The listener is looked up now, not at delivery, so a request made in between does not receive
  // this report. A different reportedId lets a test send a listener an identifier it did not ask
  // for. The model's ready set is not touched.
  engine_.Post([l = Latest(loads_, adUnitId), id = reportedId.empty() ? adUnitId : reportedId] {
    if (auto* p = l.Get()) p->OnAdLoaded(id);
  });
}

void ScriptedAdvertising::ReportLoadFailed(const std::string& adUnitId, AdsLoadError error,
                                           const std::string& message) {
  // Carries the requested identifier and leaves the model's list of loads in flight alone.
  engine_.Post([l = Latest(loads_, adUnitId), adUnitId, error, message] {
    if (auto* p = l.Get()) p->OnAdFailedToLoad(adUnitId, error, message);
  });
}

void ScriptedAdvertising::ReportShowComplete(const std::string& adUnitId,
                                             AdsShowCompletionState state,
                                             const std::string& reportedId) {
  // Bypasses FinishShowing, so IsShowing keeps its value and the report can be sent without a
  // showing in progress.
  engine_.Post(
      [l = Latest(shows_, adUnitId), id = reportedId.empty() ? adUnitId : reportedId, state] {
        if (auto* p = l.Get()) p->OnShowComplete(id, state);
      });
}

void ScriptedAdvertising::ReportShowFailure(const std::string& adUnitId, AdsShowError error,
                                            const std::string& message) {
  // The listener is the one from the latest Show for this ad unit; if there was none, nothing is
  // delivered.
  engine_.Post([l = Latest(shows_, adUnitId), adUnitId, error, message] {
    if (auto* p = l.Get()) p->OnShowFailure(adUnitId, error, message);
  });
}

}  // namespace platform
