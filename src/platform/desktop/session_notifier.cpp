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

bool SessionBusNotifier::Call(sd_bus_message* call, sd_bus_message** reply, std::string& error) {
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  const int r = sd_bus_call(bus_, call, kCallTimeoutUsec, &busError, reply);
  if (r < 0) {
    error = std::string("the notification service did not answer (") +
            (busError.message ? busError.message : Errno(r).c_str()) + ")";
    // A broken connection is opened afresh next time.
    if (!sd_bus_is_open(bus_)) {
      sd_bus_flush_close_unref(bus_);
      bus_ = nullptr;
    }
  }
  sd_bus_error_free(&busError);
  return r >= 0;
}

bool SessionBusNotifier::Show(const ShownNotification& n, ShownRecord& shown, std::string& error) {
  if (!Connect(error)) return false;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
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
  bool ok = false;
  if (r < 0) {
    error = "cannot build the notification (" + Errno(r) + ")";
  } else if (Call(call, &reply, error)) {
    uint32_t id = 0;
    const char* sender = sd_bus_message_get_sender(reply);
    if (sd_bus_message_read(reply, "u", &id) < 0) {
      error = "the notification service answered with no identifier";
    } else {
      // The server's unique name: a later close goes to this server only, never to another
      // one that hands out the same numbers.
      shown.server = sender ? sender : "";
      shown.serverId = id;
      ok = true;
    }
  }
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return ok;
}

bool SessionBusNotifier::Close(const ShownRecord& shown, std::string& error) {
  if (shown.server.empty() || shown.server[0] != ':') return true;  // nobody to ask
  if (!Connect(error)) return false;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  int r = sd_bus_message_new_method_call(bus_, &call, shown.server.c_str(), kPath, kService,
                                         "CloseNotification");
  if (r >= 0) r = sd_bus_message_append(call, "u", shown.serverId);
  if (r >= 0) r = sd_bus_call(bus_, call, kCallTimeoutUsec, &busError, &reply);
  // A server that is gone has closed everything it showed.
  const bool gone = sd_bus_error_has_name(&busError, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                    sd_bus_error_has_name(&busError, SD_BUS_ERROR_NAME_HAS_NO_OWNER);
  const bool ok = r >= 0 || gone;
  if (!ok) {
    error = std::string("the notification service did not close it (") +
            (busError.message ? busError.message : Errno(r).c_str()) + ")";
  }
  sd_bus_error_free(&busError);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return ok;
}

}  // namespace platform::desktop
