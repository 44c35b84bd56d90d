/*
 * On POSIX builds other than the browser, install_stop_signals sends four stop signals to a
 * handler that only sets a sig_atomic_t flag, which stop_requested polls. SIGXFSZ is set to be
 * ignored.
 */
#include "platform/stop_signals.h"

#include <csignal>
#include <initializer_list>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#endif

namespace nuriham {

namespace {

volatile std::sig_atomic_t stop_signal_seen = 0;

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
extern "C" void note_stop_signal(int) { stop_signal_seen = 1; }
#endif

}  // namespace

void install_stop_signals() {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  struct sigaction stop {};
  stop.sa_handler = note_stop_signal;
  sigemptyset(&stop.sa_mask);
  // SA_RESTART resumes calls that the signal interrupts instead of failing them with EINTR.
  stop.sa_flags = SA_RESTART;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &stop, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
#endif
}

bool stop_requested() { return stop_signal_seen != 0; }

}  // namespace nuriham
