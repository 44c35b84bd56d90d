// The desktop program itself, run as a separate process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_fixture.h"

namespace nuriham {
namespace {

using testing::TempDir;

std::string read_text(const std::filesystem::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

#ifdef NURIHAM_BINARY
// The desktop program prints its banner and exits with status 0, also when no
// window can be shown; it says why on standard error, in one line. Without a
// reachable display SDL would fall back to its off-screen driver, and the
// game would run unseen until killed.
TEST(DesktopProgram, BannerAndExitStatusWithoutADisplay) {
  struct Case {
    const char* what;
    std::string env;
    std::string reason;
  };
  const Case cases[] = {
      {"a video driver that does not exist", "SDL_VIDEODRIVER=no-such-driver", "SDL_Init: "},
      // XDG_RUNTIME_DIR set, as in a user's session: without it the Wayland
      // library SDL tries says so on standard error itself.
      {"DISPLAY naming no X server",
       "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:nuriham-no-such-display "
       "XDG_RUNTIME_DIR=\"$(mktemp -d)\"",
       "no display can be reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto out = dir.path() / "out.txt";
    const auto err = dir.path() / "err.txt";
    // The time limit only stops a program that would otherwise run unseen.
    const std::string cmd = c.env + " timeout 60 '" + std::string(NURIHAM_BINARY) + "' > '" +
                            out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124 means it ran until the time limit";
    const std::string rule(60, '=');
    EXPECT_EQ(read_text(out), rule + "\n누리함\n장볼 것을 외웠다가 잠시 뒤 다시 떠올려 보세요.\n" +
                                  rule + "\n현재 플랫폼: Linux\n");
    const std::string line = read_text(err);
    const std::string head = "누리함을 시작하지 못했습니다: " + c.reason;
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
  }
}
#endif

}  // namespace
}  // namespace nuriham
