#pragma once
// The iOS counterpart of the reminder: referenced by the driver, never called.
#include "platform/object.h"

namespace services {

class IosNotificationsController : public platform::ComponentOf<IosNotificationsController> {
 public:
  static constexpr const char* kTypeName = "IosNotificationsController";
};

}  // namespace services
