#pragma once
// Showing a notification on the desktop: the freedesktop Notifications interface on the user's
// session bus, through sd-bus.
#include <cstdint>
#include <string>

struct sd_bus;

namespace platform::desktop {

// The game's desktop id: the desktop entry, the metainfo and the icon in the icon theme.
inline constexpr const char* kAppId = "org.trovique.Trovique";

struct ShownNotification {
  std::string appName;  // "Trovique"
  std::string icon;     // an icon theme name or a file URI
  std::string title, text;
  std::string desktopEntry;  // the desktop id without ".desktop"
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // True with the server's identifier of the notification; false with `error`.
  virtual bool Show(const ShownNotification& n, uint32_t& serverId, std::string& error) = 0;
};

class SessionBusNotifier : public Notifier {
 public:
  SessionBusNotifier() = default;
  ~SessionBusNotifier() override;
  SessionBusNotifier(const SessionBusNotifier&) = delete;
  SessionBusNotifier& operator=(const SessionBusNotifier&) = delete;

  // Opens the session bus when it is not open yet; false with why not.
  bool Connect(std::string& error);
  bool Show(const ShownNotification& n, uint32_t& serverId, std::string& error) override;

 private:
  sd_bus* bus_ = nullptr;
};

}  // namespace platform::desktop
