#pragma once
// Runtime permissions: whether the user granted one, and asking for it. Asking never waits for
// the answer; the platform shows its dialog and the game goes on.
#include <map>
#include <string>

namespace platform {

class Permissions {
 public:
  virtual ~Permissions() = default;
  virtual bool HasUserAuthorizedPermission(const std::string& permission) const = 0;
  virtual void RequestUserPermission(const std::string& permission) = 0;
};

// A desktop or a browser asks for nothing: every permission is granted.
class DesktopPermissions : public Permissions {
 public:
  bool HasUserAuthorizedPermission(const std::string&) const override { return true; }
  void RequestUserPermission(const std::string&) override {}
};

enum class PermissionState { Granted, Refused, Pending };

// For tests: every permission in one state; a request shows a "dialog" (counted) that never
// answers, so a refused or pending permission stays so.
class ScriptedPermissions : public Permissions {
 public:
  explicit ScriptedPermissions(PermissionState state) : state_(state) {}
  bool HasUserAuthorizedPermission(const std::string& permission) const override;
  void RequestUserPermission(const std::string& permission) override;
  int DialogsShown(const std::string& permission) const;
  void SetState(PermissionState state) { state_ = state; }

 private:
  PermissionState state_;
  std::map<std::string, int> dialogs_;
};

}  // namespace platform
