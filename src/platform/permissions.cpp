/*
 * One state answers for every permission name, while dialogs are counted per name.
 */
#include "platform/permissions.h"

namespace platform {

bool ScriptedPermissions::HasUserAuthorizedPermission(const std::string& permission) const {
  (void)permission;
  return state_ == PermissionState::Granted;
}

void ScriptedPermissions::RequestUserPermission(const std::string& permission) {
  // A granted permission shows no dialog.
  if (state_ != PermissionState::Granted) ++dialogs_[permission];
}

int ScriptedPermissions::DialogsShown(const std::string& permission) const {
  // A lookup with find adds no entry, so a name never requested simply reads as 0.
  auto it = dialogs_.find(permission);
  return it == dialogs_.end() ? 0 : it->second;
}

}  // namespace platform
