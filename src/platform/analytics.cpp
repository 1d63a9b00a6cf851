#include "platform/analytics.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace platform {

namespace {

double UnixSeconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

}  // namespace

std::string LocalAnalytics::FilePath() const {
  const std::string& dir = engine_.DataDir();
  return dir.empty() ? std::string() : dir + "/" + kFileName;
}

void LocalAnalytics::Initialize(InitDone done) {
  std::string error;
  const std::string path = FilePath();
  if (!path.empty()) {
    EnsureDir(engine_.DataDir());
    if (std::FILE* f = std::fopen(path.c_str(), "a")) {
      std::fclose(f);
    } else {
      error = "cannot open " + path + " for writing";
    }
  }
  initialized_ = error.empty();
  // Reported at the next frame boundary, as a remote service would.
  engine_.Post([done = std::move(done), ok = initialized_, error] {
    if (done) done(ok, error);
  });
}

void LocalAnalytics::StartDataCollection() {
  if (collecting_) return;
  collecting_ = true;
  std::vector<std::string> held;
  held.swap(held_);
  for (const std::string& line : held) Write(line);
}

void LocalAnalytics::RecordEvent(std::string_view name, const AnalyticsValues& values) {
  nlohmann::ordered_json line;
  line["time"] = UnixSeconds();
  line["event"] = std::string(name);
  nlohmann::ordered_json named = nlohmann::ordered_json::object();
  for (const AnalyticsValue& v : values) named[v.name] = v.value;
  line["values"] = std::move(named);
  Write(line.dump());
}

void LocalAnalytics::RecordImpression(const AdImpression& impression) {
  nlohmann::ordered_json line;
  line["time"] = UnixSeconds();
  line["event"] = kImpressionEvent;
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  fields["completionStatus"] = static_cast<int>(impression.completionStatus);
  if (!impression.adProvider.empty()) fields["adProvider"] = impression.adProvider;
  if (!impression.placementId.empty()) fields["placementId"] = impression.placementId;
  if (!impression.placementName.empty()) fields["placementName"] = impression.placementName;
  line["values"] = std::move(fields);
  Write(line.dump());
}

void LocalAnalytics::Write(const std::string& line) {
  if (!collecting_) {
    if (held_.size() < kMaxHeld) held_.push_back(line);
    return;
  }
  const std::string path = FilePath();
  if (path.empty() || !initialized_) return;
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return;  // fire and forget: the game never hears of it
  std::fputs(line.c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

void ScriptedAnalytics::Initialize(InitDone done) {
  ++initCalls;
  engine_.Post([done = std::move(done), ok = succeeds_] {
    if (done) done(ok, ok ? std::string() : std::string("scripted initialisation failure"));
  });
}

}  // namespace platform
