#include "platform/desktop/session_notifier.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace platform::desktop {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// A notification server answers at once; one that hangs must not hold the game for long.
constexpr uint64_t kCallTimeoutUsec = 2'000'000;

std::string Errno(int r) {
  return std::strerror(r < 0 ? -r : r);
}

}  // namespace

SessionBusNotifier::~SessionBusNotifier() {
  if (bus_) sd_bus_flush_close_unref(bus_);
}

bool SessionBusNotifier::Connect(std::string& error) {
  if (bus_) return true;
  const int r = sd_bus_open_user(&bus_);
  if (r < 0) {
    bus_ = nullptr;
    error = "no session bus (" + Errno(r) + ")";
    return false;
  }
  return true;
}

bool SessionBusNotifier::Show(const ShownNotification& n, uint32_t& serverId, std::string& error) {
  if (!Connect(error)) return false;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  int r = sd_bus_message_new_method_call(bus_, &call, kService, kPath, kService, "Notify");
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
  if (r >= 0) {
    r = sd_bus_message_append(call, "susss", n.appName.c_str(), 0u, n.icon.c_str(), n.title.c_str(),
                              n.text.c_str());
  }
  if (r >= 0) r = sd_bus_message_append(call, "as", 0);
  if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
  if (r >= 0 && !n.desktopEntry.empty()) {
    r = sd_bus_message_append(call, "{sv}", "desktop-entry", "s", n.desktopEntry.c_str());
  }
  // Normal urgency, as an invitation back is.
  if (r >= 0) r = sd_bus_message_append(call, "{sv}", "urgency", "y", uint8_t{1});
  if (r >= 0) r = sd_bus_message_close_container(call);
  if (r >= 0) r = sd_bus_message_append(call, "i", -1);  // the server's own timeout
  if (r < 0) {
    error = "cannot build the notification (" + Errno(r) + ")";
  } else {
    r = sd_bus_call(bus_, call, kCallTimeoutUsec, &busError, &reply);
    if (r < 0) {
      error = std::string("the notification service did not take it (") +
              (busError.message ? busError.message : Errno(r).c_str()) + ")";
    } else {
      r = sd_bus_message_read(reply, "u", &serverId);
      if (r < 0) error = "the notification service answered with no identifier";
    }
  }
  sd_bus_error_free(&busError);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  if (r < 0) {
    // A broken connection is opened afresh next time.
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
  }
  return r >= 0;
}

}  // namespace platform::desktop
