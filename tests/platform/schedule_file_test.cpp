// The reminder schedule's reader: a number out of its field's range makes the file bad; it is
// never converted into an integer that cannot hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/notifications.h"

namespace {

// Each case spoils one field of an otherwise complete document, so a refusal can be put down to
// that field.
TEST(ScheduleReader, NumbersOutOfTheirRangeMakeTheFileBad) {
  // This text and the next are objects left open: each case adds its last field and the closing
  // brace.
  const std::string channel = R"({"id": "default_channel", "name": "n", )";
  const std::string note =
      R"({"id": 1, "fireEpoch": 5, "fireTime": "2024-05-04T18:30:00", "channel": "c", )";
  // The values fail in different ways: 3.5 is no integer, 9999999999 exceeds the 32-bit maximum of
  // 2147483647, 18446744073709551615 is 2^64 - 1 and too large for a signed 64-bit integer, and -5
  // would fit the type but is no valid duration.
  const struct {
    const char* field;
    std::string text;
  } kCases[] = {
      {"importance", channel + R"("importance": 1e300})"},
      {"importance", channel + R"("importance": 3.5})"},
      {"importance", channel + R"("importance": 9999999999})"},
      {"lockScreenVisibility", channel + R"("lockScreenVisibility": -1e20})"},
      {"vibrationPattern", channel + R"("vibrationPattern": [100, 1e300]})"},
      {"vibrationPattern", channel + R"("vibrationPattern": [-5]})"},
      {"repeatInterval", note + R"("repeatInterval": 1e300})"},
      {"repeatInterval", note + R"("repeatInterval": 18446744073709551615})"},
  };
  for (const auto& c : kCases) {
    // The opening text tells which list the object belongs in; the other list is left empty.
    const bool isChannel = c.text.rfind(channel, 0) == 0;
    const std::string doc = std::string(R"({"nextId": 2, )") +
                            (isChannel ? R"("notifications": [], "channels": [)"
                                       : R"("channels": [], "notifications": [)") +
                            c.text + "]}";
    SCOPED_TRACE(doc);
    std::vector<platform::NotificationChannel> channels;
    std::vector<platform::ScheduledNotification> scheduled;
    int nextId = 0;
    std::string error;
    EXPECT_FALSE(platform::ParseNotifications(doc, channels, scheduled, nextId, error));
    // The message must name the field, or a document refused for some other reason would pass
    // unnoticed.
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }

  // The same fields in range read as written.
  const std::string good = R"({"nextId": 2, "channels": [)" + channel +
                           R"("importance": 4, "lockScreenVisibility": -1,
      "vibrationPattern": [0, 250]}], "notifications": [)" +
                           note + R"("repeatInterval": 3600}]})";
  std::vector<platform::NotificationChannel> channels;
  std::vector<platform::ScheduledNotification> scheduled;
  int nextId = 0;
  std::string error;
  ASSERT_TRUE(platform::ParseNotifications(good, channels, scheduled, nextId, error)) << error;
  EXPECT_EQ(channels.at(0).importance, 4);
  // A negative number is valid in this field, unlike in the vibration pattern, so the ranges
  // differ from field to field.
  EXPECT_EQ(channels.at(0).lockScreenVisibility, -1);
  EXPECT_EQ(channels.at(0).vibrationPattern, (std::vector<int64_t>{0, 250}));
  EXPECT_EQ(scheduled.at(0).notification.repeatIntervalSeconds, 3600);
}

}  // namespace
