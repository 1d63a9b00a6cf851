#pragma once
// Showing a notification on the desktop: the freedesktop Notifications interface on the user's
// session bus, through sd-bus.
#include <cstdint>
#include <string>

#include "platform/notifications.h"

struct sd_bus;
struct sd_bus_message;

namespace platform::desktop {

// The game's desktop id: the desktop entry, the metainfo and the icon in the icon theme.
inline constexpr const char* kAppId = "org.trovique.Trovique";
// The name the notification server shows as the sender.
inline constexpr const char* kAppName = "Trovique";

struct ShownNotification {
  std::string appName;  // "Trovique"
  std::string icon;     // an icon theme name or a file URI
  std::string title, text;
  std::string desktopEntry;  // the desktop id without ".desktop"
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // True with what closes the notification again (the server and its identifier there); false
  // with `error`.
  virtual bool Show(const ShownNotification& n, ShownRecord& shown, std::string& error) = 0;
  // Closes one that is still shown. A server that has gone since takes it as done.
  virtual bool Close(const ShownRecord& shown, std::string& error) = 0;
};

class SessionBusNotifier : public Notifier {
 public:
  SessionBusNotifier() = default;
  ~SessionBusNotifier() override;
  SessionBusNotifier(const SessionBusNotifier&) = delete;
  SessionBusNotifier& operator=(const SessionBusNotifier&) = delete;

  // Opens the session bus when it is not open yet; false with why not.
  bool Connect(std::string& error);
  bool Show(const ShownNotification& n, ShownRecord& shown, std::string& error) override;
  bool Close(const ShownRecord& shown, std::string& error) override;

 private:
  // Sends `call` and waits for the answer; false with `error` (the connection is then dropped).
  bool Call(sd_bus_message* call, sd_bus_message** reply, std::string& error);
  sd_bus* bus_ = nullptr;
};

}  // namespace platform::desktop
