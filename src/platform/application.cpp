/*
 * Carries the quit state, the system language and the opening of web addresses. OpenUrl passes an
 * address through IsSafeUrl, notes it in opened_ and gives it to the opener, which is
 * SpawnUrlOpener until replaced.
 */
#include "platform/application.h"

#include <cctype>
#include <cstdlib>

#include "platform/quit_signals.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
extern char** environ;
#endif

namespace platform {

bool IsSafeUrl(std::string_view url) {
  auto lower_prefix = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  size_t rest = 0;
  if (lower_prefix("https://")) {
    rest = 8;
  } else if (lower_prefix("http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() <= rest) return false;
  if (url[rest] == '/' || url[rest] == '-') return false;  // a host must follow
  // Bytes from 0x80 up pass. A zero byte is refused, so the address cannot be cut short when
  // passed on as a C string.
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool Application::QuitRequested() const {
  return quitRequested_ || QuitSignalled();
}

Application::Application() : opener_(SpawnUrlOpener), systemLanguage_(LanguageFromEnvironment()) {}

bool Application::OpenUrl(std::string_view url) {
  if (!IsSafeUrl(url)) return false;
  std::string u(url);
  // Noted before the opener runs, so the list also holds addresses that failed to open.
  opened_.push_back(u);
  return opener_ ? opener_(u) : false;
}

std::string LanguageFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    // A plain C locale settles it as English without looking at the remaining variables.
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
    std::string code;
    for (char c : s) {
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Fewer than two leading letters lets the next variable decide.
    if (code.size() >= 2) return code.substr(0, 2);
  }
  return "en";
}

bool SpawnUrlOpener(const std::string& url) {
#ifdef __EMSCRIPTEN__
  (void)url;
  return false;
#else
  pid_t pid = 0;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  // Success means that the process started, not that a page was shown.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the address over and exits soon; reap it off the main thread so that no
  // finished child lingers until the game exits.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
#endif
}

}  // namespace platform
