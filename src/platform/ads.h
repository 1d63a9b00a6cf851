#pragma once
// The advertising layer: initialise with a game identifier, load and show rewarded adverts by ad
// unit identifier. Every report reaches its listener on the main thread, at a frame boundary
// (Engine::Post), never from inside the request that caused it.
//
// Two implementations share one model of the advertising service:
//  - LocalAdvertising: test adverts drawn by the platform as a full-screen overlay with a
//    five-second countdown; a skip button during the countdown, a close button after it
//    (test_advert.h).
//  - ScriptedAdvertising: headless outcomes ("complete", "skip", "fail") and, with "none", a
//    service that answers nothing by itself: tests deliver each report when they choose.
//
// The model: initialisation completes a frame or a few after it is asked for; a load asked for
// while it is pending waits for it (one report per ad unit and listener), a load before any
// initialisation fails. A loaded advert is used up by showing it; one advert shows at a time.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

namespace platform {

// Who a report goes to. Built with an owner's life token, the report is dropped once the owner
// is gone (a component of an unloaded scene); without one the listener must outlive the service.
template <class L>
class ListenerRef {
 public:
  ListenerRef() = default;
  ListenerRef(L* listener) : listener_(listener) {}  // NOLINT: implicit, like a raw pointer
  ListenerRef(L* listener, const std::shared_ptr<LifeToken>& life)
      : listener_(listener), life_(life), guarded_(true) {}
  L* Get() const {
    if (!guarded_) return listener_;
    auto t = life_.lock();
    return (t && t->alive) ? listener_ : nullptr;
  }
  bool SameListener(const ListenerRef& o) const { return listener_ == o.listener_; }

 private:
  L* listener_ = nullptr;
  std::weak_ptr<LifeToken> life_;
  bool guarded_ = false;
};

enum class AdsInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdsLoadError {
  Unknown,
  InitializeFailed,
  InternalError,
  InvalidArgument,
  NoFill,
  Timeout
};
enum class AdsShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Unknown
};
// Completed: watched to the end. Skipped: closed early. Unknown: the service could not tell.
enum class AdsShowCompletionState { Completed, Skipped, Unknown };

// Upper-case names, as logs show them: "NO_FILL", "ALREADY_SHOWING" ...
const char* ErrorName(AdsInitializationError e);
const char* ErrorName(AdsLoadError e);
const char* ErrorName(AdsShowError e);
const char* StateName(AdsShowCompletionState s);

class AdsInitializationListener {
 public:
  virtual ~AdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};

class AdsLoadListener {
 public:
  virtual ~AdsLoadListener() = default;
  virtual void OnAdLoaded(const std::string& adUnitId) = 0;
  virtual void OnAdFailedToLoad(const std::string& adUnitId, AdsLoadError error,
                                const std::string& message) = 0;
};

class AdsShowListener {
 public:
  virtual ~AdsShowListener() = default;
  virtual void OnShowFailure(const std::string& adUnitId, AdsShowError error,
                             const std::string& message) = 0;
  virtual void OnShowStart(const std::string& adUnitId) = 0;
  virtual void OnShowClick(const std::string& adUnitId) = 0;
  virtual void OnShowComplete(const std::string& adUnitId, AdsShowCompletionState state) = 0;
};

// What the game sees of the advertising service.
class Advertising {
 public:
  virtual ~Advertising() = default;
  virtual bool IsInitialized() const = 0;
  virtual bool IsSupported() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode,
                          ListenerRef<AdsInitializationListener> listener) = 0;
  virtual void Load(const std::string& adUnitId, ListenerRef<AdsLoadListener> listener) = 0;
  virtual void Show(const std::string& adUnitId, ListenerRef<AdsShowListener> listener) = 0;
};

// The shared model; subclasses decide the timing, the load outcome and how a showing runs.
class AdvertisingModel : public Advertising {
 public:
  explicit AdvertisingModel(Engine& engine) : engine_(engine) {}
  bool IsInitialized() const override { return init_ == InitState::Done; }
  bool IsSupported() const override { return true; }
  void Initialize(const std::string& gameId, bool testMode,
                  ListenerRef<AdsInitializationListener> listener) override;
  void Load(const std::string& adUnitId, ListenerRef<AdsLoadListener> listener) override;
  void Show(const std::string& adUnitId, ListenerRef<AdsShowListener> listener) override;

  const std::string& GameId() const { return gameId_; }
  bool TestMode() const { return testMode_; }
  bool IsReady(const std::string& adUnitId) const { return ready_.count(adUnitId) != 0; }
  bool IsShowing() const { return showing_; }

 protected:
  // Frames from the request to its report; a negative initialisation delay never completes.
  virtual int InitializationFrames() const { return 2; }
  virtual int LoadFrames() const { return 3; }
  // False with an error fills the load-failed report.
  virtual bool LoadSucceeds(const std::string& adUnitId, AdsLoadError& error,
                            std::string& message) {
    (void)adUnitId, (void)error, (void)message;
    return true;
  }
  // Runs the showing; it ends with FinishShowing.
  virtual void BeginShowing(const std::string& adUnitId) = 0;
  void FinishShowing(AdsShowCompletionState state);
  // Runs `task` at the frame boundary `frames` frames from now (at least the next one).
  void PostAfter(int frames, std::function<void()> task);
  // Initialisation is over: waiting loads start, the listener hears of it.
  void CompleteInitialization();
  Engine& engine_;

 private:
  enum class InitState { NotStarted, Pending, Done };
  struct LoadRequest {
    std::string adUnitId;
    ListenerRef<AdsLoadListener> listener;
  };
  void StartLoad(const LoadRequest& request);
  static bool Contains(const std::vector<LoadRequest>& list, const LoadRequest& r);

  InitState init_ = InitState::NotStarted;
  std::string gameId_;
  bool testMode_ = false;
  ListenerRef<AdsInitializationListener> initListener_;
  std::vector<LoadRequest> waiting_;   // asked for while initialisation is pending
  std::vector<LoadRequest> inFlight_;  // started, report not yet delivered
  std::set<std::string> ready_;
  bool showing_ = false;
  std::string showingId_;
  ListenerRef<AdsShowListener> showListener_;
};

class TestAdvertOverlay;  // test_advert.h

// Shows its adverts as the platform's test advert (defined with it, in test_advert.cpp).
class LocalAdvertising : public AdvertisingModel {
 public:
  explicit LocalAdvertising(Engine& engine);
  const TestAdvertOverlay& Overlay() const { return *overlay_; }
  TestAdvertOverlay& Overlay() { return *overlay_; }

 protected:
  void BeginShowing(const std::string& adUnitId) override;

 private:
  std::shared_ptr<TestAdvertOverlay> overlay_;
};

enum class AdScript { Complete, Skip, Fail, None };
// "complete", "skip", "fail", "none"; false for anything else.
bool ParseAdScript(const std::string& text, AdScript& out);

class ScriptedAdvertising : public AdvertisingModel {
 public:
  ScriptedAdvertising(Engine& engine, AdScript script)
      : AdvertisingModel(engine), script_(script) {}
  AdScript Script() const { return script_; }

  // With "none" the requests are only recorded; the reports below deliver what a test wants.
  void Initialize(const std::string& gameId, bool testMode,
                  ListenerRef<AdsInitializationListener> listener) override;
  void Load(const std::string& adUnitId, ListenerRef<AdsLoadListener> listener) override;
  void Show(const std::string& adUnitId, ListenerRef<AdsShowListener> listener) override;

  int InitializeCalls() const { return initializeCalls_; }
  int LoadRequests(const std::string& adUnitId) const;
  int ShowRequests(const std::string& adUnitId) const;
  // Every load asked for, in order.
  std::vector<std::string> LoadOrder() const;

  // Reports, posted to the listener of the latest request (for `adUnitId`), carrying `reportedId`
  // (empty: `adUnitId`); delivered at the next frame boundary.
  void ReportInitializationComplete();
  void ReportInitializationFailed(AdsInitializationError error, const std::string& message);
  void ReportLoaded(const std::string& adUnitId, const std::string& reportedId = {});
  void ReportLoadFailed(const std::string& adUnitId, AdsLoadError error,
                        const std::string& message);
  void ReportShowComplete(const std::string& adUnitId, AdsShowCompletionState state,
                          const std::string& reportedId = {});
  void ReportShowFailure(const std::string& adUnitId, AdsShowError error,
                         const std::string& message);

 protected:
  int InitializationFrames() const override { return script_ == AdScript::None ? -1 : 1; }
  int LoadFrames() const override { return 1; }
  bool LoadSucceeds(const std::string& adUnitId, AdsLoadError& error,
                    std::string& message) override;
  void BeginShowing(const std::string& adUnitId) override;

 private:
  template <class L>
  struct Request {
    std::string adUnitId;
    ListenerRef<L> listener;
  };
  template <class L>
  static ListenerRef<L> Latest(const std::vector<Request<L>>& list, const std::string& id);

  AdScript script_;
  int initializeCalls_ = 0;
  ListenerRef<AdsInitializationListener> initListener_;
  std::vector<Request<AdsLoadListener>> loads_;
  std::vector<Request<AdsShowListener>> shows_;
};

}  // namespace platform
