#pragma once
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, a closed terminal) end a run the way a quit
// does: the loops stop at the next frame, pending writes are saved, and the exit code is 0.

namespace platform {

// Installs the handlers; blocking reads (a script on standard input) are interrupted by them.
void InstallQuitSignals();
// Whether one of the signals has arrived.
bool QuitSignalled();

}  // namespace platform
