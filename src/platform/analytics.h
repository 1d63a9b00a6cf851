#pragma once
// The analytics service layer: asynchronous initialisation, data collection, custom events with
// named integer values, and advert impression records.
//
// Every report reaches the game on the main thread at a frame boundary (through Engine::Post), so
// a callback never runs in the middle of a frame or on another thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

struct AnalyticsValue {
  std::string name;
  int32_t value = 0;
};
// Named values in the order they were given; the order is kept in what is recorded.
using AnalyticsValues = std::vector<AnalyticsValue>;

enum class AdCompletionStatus : int { Completed = 0, Partial = 1, Incomplete = 2 };

// The service's own value for the advertising layer of this platform (ads.h).
inline constexpr const char* kAdProviderPlatformAds = "platform_ads";

// An advert impression; fields left empty are not recorded.
struct AdImpression {
  AdCompletionStatus completionStatus = AdCompletionStatus::Completed;
  std::string adProvider;
  std::string placementId;
  std::string placementName;
};

class Analytics {
 public:
  using InitDone = std::function<void(bool ok, const std::string& error)>;
  virtual ~Analytics() = default;

  // Starts initialising; `done` runs later, on the main thread, with the outcome.
  virtual void Initialize(InitDone done) = 0;
  virtual void StartDataCollection() = 0;
  virtual void RecordEvent(std::string_view name, const AnalyticsValues& values) = 0;
  virtual void RecordImpression(const AdImpression& impression) = 0;
};

// Appends every event as one JSON line to "analytics.jsonl" in the engine's data directory:
//   {"time":<unix seconds>,"event":"<name>","values":{"<name>":<value>,...}}
// With no data directory nothing is written. Events recorded before data collection has started
// are held (up to kMaxHeld) and written when it starts.
class LocalAnalytics : public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kImpressionEvent = "adImpression";
  static constexpr size_t kMaxHeld = 256;

  explicit LocalAnalytics(Engine& engine) : engine_(engine) {}
  void Initialize(InitDone done) override;
  void StartDataCollection() override;
  void RecordEvent(std::string_view name, const AnalyticsValues& values) override;
  void RecordImpression(const AdImpression& impression) override;

  bool Collecting() const { return collecting_; }
  // The file's path; empty when there is no data directory.
  std::string FilePath() const;

 private:
  void Write(const std::string& line);
  Engine& engine_;
  bool initialized_ = false;
  bool collecting_ = false;
  std::vector<std::string> held_;
};

// For tests: initialisation succeeds or fails as told, and everything is kept in memory.
class ScriptedAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    AnalyticsValues values;
  };
  ScriptedAnalytics(Engine& engine, bool initSucceeds) : engine_(engine), succeeds_(initSucceeds) {}
  void Initialize(InitDone done) override;
  void StartDataCollection() override { ++collectionStarts; }
  void RecordEvent(std::string_view name, const AnalyticsValues& values) override {
    events.push_back({std::string(name), values});
  }
  void RecordImpression(const AdImpression& impression) override {
    impressions.push_back(impression);
  }

  int initCalls = 0;
  int collectionStarts = 0;
  std::vector<Event> events;
  std::vector<AdImpression> impressions;

 private:
  Engine& engine_;
  bool succeeds_;
};

}  // namespace platform
