// The ways the system asks a desktop program to end: on POSIX the signals
// SIGINT, SIGTERM, SIGHUP (the terminal closed, a logout) and SIGQUIT. Each
// is turned into the same request that closing the window makes, which the
// frame loop sees with its next batch of input, so the session under way is
// finished and recorded as on any other way out.
//
// SIGXFSZ (a file-size limit reached) is ignored: the write that crosses the
// limit then fails instead of ending the process in the middle of a row.
//
// On Windows nothing is installed: the console's close arrives through SDL.
#pragma once

namespace nuriham {

// Installs the handlers; call once, before SDL starts (SDL leaves a handler
// it finds in place).
void install_stop_signals();

// Whether a stop signal has arrived since the handlers were installed.
bool stop_requested();

}  // namespace nuriham
