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

#ifdef NURIHAM_BINARY
// The desktop program prints its banner and exits with status 0, also when no
// window can be opened.
TEST(DesktopProgram, BannerAndExitStatusWithoutADisplay) {
  TempDir dir;
  const auto out = dir.path() / "out.txt";
  const std::string cmd = "SDL_VIDEODRIVER=no-such-driver '" + std::string(NURIHAM_BINARY) +
                          "' > '" + out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  const std::string rule(60, '=');
  EXPECT_EQ(text.str(), rule + "\n누리함\n장볼 것을 외웠다가 잠시 뒤 다시 떠올려 보세요.\n" + rule +
                            "\n현재 플랫폼: Linux\n");
}
#endif

}  // namespace
}  // namespace nuriham
