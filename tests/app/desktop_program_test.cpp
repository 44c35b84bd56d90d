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
// window can be opened; it says why on standard error, in one line.
TEST(DesktopProgram, BannerAndExitStatusWithoutADisplay) {
  TempDir dir;
  const auto out = dir.path() / "out.txt";
  const auto err = dir.path() / "err.txt";
  const std::string cmd = "SDL_VIDEODRIVER=no-such-driver '" + std::string(NURIHAM_BINARY) +
                          "' > '" + out.string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string rule(60, '=');
  EXPECT_EQ(read_text(out), rule + "\n누리함\n장볼 것을 외웠다가 잠시 뒤 다시 떠올려 보세요.\n" +
                                rule + "\n현재 플랫폼: Linux\n");
  const std::string line = read_text(err);
  const std::string head = "누리함을 시작하지 못했습니다: SDL_Init: ";
  EXPECT_EQ(line.rfind(head, 0), 0u) << line;
  EXPECT_GT(line.size(), head.size() + 1) << "SDL's own message follows: " << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
}
#endif

}  // namespace
}  // namespace nuriham
