#include "platform/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t gSignalled = 0;

extern "C" void OnQuitSignal(int) {
  const int saved = errno;
  gSignalled = 1;
#ifndef __EMSCRIPTEN__
  // A script read from standard input ends here: a read that was about to start finds the end of
  // its input at once (one already waiting is interrupted by the signal itself).
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::dup2(fd, 0);
    ::close(fd);
  }
#endif
  errno = saved;
}

}  // namespace

void InstallQuitSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a read waiting for a script line returns at once
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
#endif
}

bool QuitSignalled() {
  return gSignalled != 0;
}

}  // namespace platform
