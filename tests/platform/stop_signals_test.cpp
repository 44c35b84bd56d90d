// The stop signals, each in a child process of its own: the process lives
// on with the stop noted, as closing the window would have it; a write past
// the file-size limit fails instead of killing it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/stop_signals.h"
#include "support/game_fixture.h"

namespace nuriham {
namespace {

// Runs body in a child; its exit status, or -signal when a signal ended it.
int in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) return -1000;
  if (pid == 0) _exit(body());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1001;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(StopSignals, EachStopSignalIsNotedAndTheProcessLivesOn) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    EXPECT_EQ(in_child([sig] {
                install_stop_signals();
                if (stop_requested()) return 2;
                raise(sig);
                return stop_requested() ? 0 : 1;
              }),
              0);
    // With the default action (SDL's own handlers in this test program put
    // aside) the same signal ends the process.
    EXPECT_EQ(in_child([sig] {
                signal(sig, SIG_DFL);
                raise(sig);
                return 0;
              }),
              -sig);
  }
}

TEST(StopSignals, AWritePastTheFileSizeLimitFailsInsteadOfKillingTheProcess) {
  testing::TempDir tmp;
  const std::string file = (tmp.path() / "limited").string();
  EXPECT_EQ(in_child([&] {
              install_stop_signals();
              const rlimit limit{64, 64};
              setrlimit(RLIMIT_FSIZE, &limit);
              const int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0644);
              const std::string data(100, 'x');
              const ssize_t first = write(fd, data.data(), data.size());
              const ssize_t second = write(fd, data.data(), data.size());
              return first == 64 && second < 0 && errno == EFBIG ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace nuriham
#endif
