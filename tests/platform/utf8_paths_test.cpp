// Paths from UTF-8 text reach the same files as the file system's own names,
// for folder and file names a Korean user's computer has.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/utf8_paths.h"
#include "support/game_fixture.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Names as UTF-8 text (the encoding of this source file and of its literals).
class Utf8Paths : public ::testing::TestWithParam<std::string> {
 protected:
  TempDir dir_;
};

TEST_P(Utf8Paths, NameMadeFromUtf8IsTheNameOnDiskAndSdlOpensIt) {
  const std::string& name = GetParam();
  const fs::path folder = dir_.path() / path_from_utf8(name);
  const fs::path file = folder / path_from_utf8(name + ".txt");
  fs::create_directories(folder);
  std::ofstream(file, std::ios::binary) << "contents";

  // The directory listing gives back exactly the UTF-8 text.
  ASSERT_TRUE(fs::is_directory(folder));
  const auto entry = *fs::directory_iterator(folder);
  EXPECT_EQ(path_to_utf8(entry.path().filename()), name + ".txt");
  EXPECT_EQ(path_to_utf8(folder.filename()), name);
  EXPECT_EQ(path_from_utf8(path_to_utf8(file)), file);

  // SDL (and through it SDL_ttf and SDL_image) takes the same text as a name.
  SDL_RWops* rw = SDL_RWFromFile(path_to_utf8(file).c_str(), "rb");
  ASSERT_NE(rw, nullptr) << SDL_GetError();
  char buffer[16] = {};
  EXPECT_EQ(SDL_RWread(rw, buffer, 1, sizeof buffer), 8u);
  SDL_RWclose(rw);
  EXPECT_EQ(std::string(buffer), "contents");
}

INSTANTIATE_TEST_SUITE_P(Names, Utf8Paths,
                         ::testing::Values("plain", "누리 함", "김순자", "Ünïcödé space",
                                           "장바구니 🛒"));

}  // namespace
}  // namespace nuriham
