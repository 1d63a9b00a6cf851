#pragma once
// The application: quit, open a URL, the device's system language.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Only http and https addresses with a host and no spaces or control characters.
bool IsSafeUrl(std::string_view url);

class Application {
 public:
  Application();
  void Quit() { quitRequested_ = true; }
  // Also once a quit signal has arrived (quit_signals.h).
  bool QuitRequested() const;
  // Whether quitting can really close the game: not in a browser tab, which a page cannot close.
  bool CanQuit() const { return canQuit_; }
  void SetCanQuit(bool can) { canQuit_ = can; }
  // A phone held sideways: the portrait game waits behind a card until it is turned back.
  bool Sideways() const { return sideways_; }
  void SetSideways(bool sideways) { sideways_ = sideways; }
  // Opens the address with the system's opener, never through a shell. Refuses other schemes.
  bool OpenUrl(std::string_view url);
  // Replaces how addresses are opened (tests, headless, the web front end).
  void SetUrlOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& OpenedUrls() const { return opened_; }

  // Two-letter language code of the device ("en", "es").
  const std::string& SystemLanguage() const { return systemLanguage_; }
  void SetSystemLanguage(std::string code) { systemLanguage_ = std::move(code); }
  bool SystemLanguageIsSpanish() const { return systemLanguage_ == "es"; }

 private:
  bool quitRequested_ = false;
  bool canQuit_ = true;
  bool sideways_ = false;
  std::function<bool(const std::string&)> opener_;
  std::vector<std::string> opened_;
  std::string systemLanguage_;
};

// From LC_ALL, LC_MESSAGES, LANG (in that order): "es_ES.UTF-8" gives "es"; "en" when unset.
std::string LanguageFromEnvironment();
// Starts `xdg-open URL` directly (posix_spawnp), without a shell.
bool SpawnUrlOpener(const std::string& url);

}  // namespace platform
