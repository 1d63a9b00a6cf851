#include "app/notifications_cli.h"

#include <ostream>

namespace app {

int PrintNotifications(const SetupOptions& options, std::ostream& out) {
  (void)options;
  out << "No reminders are pending.\n";
  return 0;
}

}  // namespace app
