#pragma once
// SIGTERM (the session logging out), SIGINT and SIGHUP end the application
// through its event loop, so the host's terminate hook still saves a live
// meet: the signal handler only writes a byte to a pipe, and a socket
// notifier on the main thread logs the signal and quits.

namespace corvexa {

// Installs the handlers once; later calls do nothing.
void installQuitSignalHandlers();

} // namespace corvexa
