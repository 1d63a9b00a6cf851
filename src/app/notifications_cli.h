#pragma once
// `trovique --notifications`: the pending reminders with their fire times.
#include <iosfwd>

#include "app/setup.h"

namespace app {

int PrintNotifications(const SetupOptions& options, std::ostream& out);

}  // namespace app
