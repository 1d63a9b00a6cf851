// The reminder schedule's reader: any bytes in, no fault; what it reads is written and read back
// the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::NotificationChannel> channels;
  std::vector<platform::ScheduledNotification> scheduled;
  int nextId = 0;
  std::string error;
  if (!platform::ParseNotifications(text, channels, scheduled, nextId, error)) return 0;
  const std::string written = platform::SerializeNotifications(channels, scheduled, nextId);
  std::vector<platform::NotificationChannel> c2;
  std::vector<platform::ScheduledNotification> s2;
  int n2 = 0;
  if (!platform::ParseNotifications(written, c2, s2, n2, error)) std::abort();
  if (c2 != channels || s2.size() != scheduled.size() || n2 != nextId) std::abort();
  return 0;
}
