/*
 * Tests how the UI font is found and opened. File search follows the order shown below; family
 * names are looked up by file name in folders, or through fontconfig on Linux; and
 * load_ui_font_traced reports which route succeeded: a font file, a system family, or the face
 * built into the program. Each loaded font is then checked with expect_hangul, which renders two
 * syllables and counts their inked pixels. The fixture fails a test early if the real face used
 * for copying is absent.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/builtin_face.h"
#include "platform/fonts.h"
#include "support/game_fixture.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Pixels with any coverage in a rendered text image.
int inked_pixels(SDL_Surface* s) {
  int n = 0;
  // The surface is locked before its pixel memory is read.
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = 0;
      // Each pixel is read as four bytes at its row's pitch, so this only suits 32-bit surfaces
      // such as rendered text.
      std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
      Uint8 r, g, b, a;
      SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
      // Counts pixels more than half opaque, whatever their colour.
      if (a > 128) ++n;
    }
  }
  SDL_UnlockSurface(s);
  return n;
}

// Real Hangul glyphs: the face has them, each syllable leaves ink, and two
// different syllables do not come out as the same (empty-box) image.
void expect_hangul(const Font& font) {
  ASSERT_TRUE(font.valid());
  EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), 0xAC00));  // 가
  EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), 0xD568));  // 함
  auto ga = font.render("가", {0, 0, 0});
  auto ham = font.render("함", {0, 0, 0});
  ASSERT_NE(ga, nullptr);
  ASSERT_NE(ham, nullptr);
  const int ink_ga = inked_pixels(ga.get());
  const int ink_ham = inked_pixels(ham.get());
  // More than 20 inked pixels rules out an empty glyph.
  EXPECT_GT(ink_ga, 20);
  EXPECT_GT(ink_ham, 20);
  // Differing counts rule out both syllables rendering as the same missing-glyph box.
  EXPECT_NE(ink_ga, ink_ham);
}

// A Hangul face file to copy where a test needs one: the one the program
// is built with.
fs::path shipped_face() {
#ifdef NURIHAM_TEST_FACE
  // The build can name the face file directly. Otherwise the copy under the resource directory is
  // used.
  return NURIHAM_TEST_FACE;
#else
  return resource_dir() / "assets" / "fonts" / "default" / "NanumGothic.ttf";
#endif
}

void write_file(const fs::path& p, const std::string& bytes) {
  // Parent folders are created first, so a file can be placed at any depth under the temporary
  // directory.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(shipped_face())) << shipped_face(); }
  TempDir dir_;
};

TEST_F(Fonts, SearchOrderOfTheGamesFontFiles) {
  const fs::path base = dir_.path();
  // The found path is checked for existence only: the "x" files written below are not valid fonts.
  EXPECT_FALSE(get_font_path(base));
  write_file(base / "assets" / "fonts" / "NotoSansKR-VF.ttf", "x");
  EXPECT_FALSE(get_font_path(base)) << "only the resource directory itself is searched for it";
  write_file(base / "NotoSansKR-VF.ttf", "x");
  // The order shown is assets/fonts/malgun.ttf first, then malgun.ttf beside the resources, then
  // NotoSansKR-VF.ttf beside the resources. Each newly written file that ranks higher takes over.
  EXPECT_EQ(get_font_path(base), base / "NotoSansKR-VF.ttf");
  write_file(base / "malgun.ttf", "x");
  EXPECT_EQ(get_font_path(base), base / "malgun.ttf");
  write_file(base / "assets" / "fonts" / "malgun.ttf", "x");
  EXPECT_EQ(get_font_path(base), base / "assets" / "fonts" / "malgun.ttf");
}

TEST_F(Fonts, FileRouteRendersHangul) {
  fs::create_directories(dir_.path() / "assets" / "fonts");
  // A real face is copied under a file name that is searched, so the file route wins even though a
  // system family is requested.
  fs::copy_file(shipped_face(), dir_.path() / "assets" / "fonts" / "malgun.ttf");
  auto loaded = load_ui_font_traced(40, dir_.path(), "notosanscjkkr");
  EXPECT_EQ(loaded.route, FontRoute::file);
  expect_hangul(loaded.font);
}

// The program's own folder may be anywhere a user unpacked it: the font
// files are found and opened there whatever its name.
TEST_F(Fonts, FileAndBuiltInRoutesWorkFromAFolderWithKoreanLettersAndASpace) {
  // Named through char8_t, not through the code under test.
  const fs::path base = dir_.path() / fs::path(u8"바탕 화면") / fs::path(u8"누리 함");
  fs::create_directories(base / "assets" / "fonts");
  // The family is unknown and there is no file yet, so this first load takes the built-in route.
  auto builtin = load_ui_font_traced(40, base, "nosuchfamilyanywhere");
  EXPECT_EQ(builtin.route, FontRoute::builtin);
  expect_hangul(builtin.font);

  fs::copy_file(shipped_face(), base / "assets" / "fonts" / "malgun.ttf");
  // The same folder with a real face copied in now loads by file.
  auto file = load_ui_font_traced(40, base, "nosuchfamilyanywhere");
  EXPECT_EQ(file.route, FontRoute::file);
  expect_hangul(file.font);
}

TEST_F(Fonts, FamiliesKeptAsFilesAreFoundInTheFirstFolderThatHoldsThem) {
  const fs::path first = dir_.path() / "first";
  const fs::path second = dir_.path() / fs::path(u8"글꼴 모음");
  const fs::path missing = dir_.path() / "missing";
  write_file(second / "malgun.ttf", "x");
  write_file(second / "AppleGothic.ttf", "x");
  // The first folder has a directory named malgun.ttf, which must be skipped, so the search goes
  // on to the next folder.
  fs::create_directories(first / "malgun.ttf");  // a folder by that name is no font
  struct Case {
    std::string family;
    std::vector<fs::path> dirs;
    std::optional<fs::path> found;
  };
  // A missing folder and the decoy directory are passed over. The spaced, capitalised family name
  // finds the same file. Families with no file in a folder, and an empty folder list, find
  // nothing.
  const Case cases[] = {
      {"malgungothic", {missing, first, second}, second / "malgun.ttf"},
      {"Malgun Gothic", {second}, second / "malgun.ttf"},
      {"applegothic", {first, second}, second / "AppleGothic.ttf"},
      {"malgungothic", {first, missing}, std::nullopt},
      {"notosanscjkkr", {second}, std::nullopt},
      {"malgungothic", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family + " in " + std::to_string(c.dirs.size()) + " folders");
    const auto face = find_font_in_dirs(c.family, c.dirs);
    EXPECT_EQ(face ? std::optional<fs::path>(face->file) : std::nullopt, c.found);
  }
  write_file(first / "x" / "malgun.ttf", "x");
  // Both folders now hold a malgun.ttf, and the one listed first is returned.
  const auto earlier = find_font_in_dirs("malgungothic", {first / "x", second});
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->file, first / "x" / "malgun.ttf") << "the first folder wins";
}

#if defined(__linux__)
// Installed families come from fontconfig on Linux (fonts-noto-cjk).
TEST_F(Fonts, SystemFamilyRouteOpensTheCollectionFace) {
  const auto face = find_system_font("notosanscjkkr");
  ASSERT_TRUE(face) << "Noto Sans CJK KR is installed by fonts-noto-cjk";
  // The family is found in a font collection file, so loading it has to open the right face inside
  // the collection.
  EXPECT_EQ(face->file.extension(), ".ttc");
  auto loaded = load_ui_font_traced(40, dir_.path(), "notosanscjkkr");
  EXPECT_EQ(loaded.route, FontRoute::system);
  expect_hangul(loaded.font);
  EXPECT_STREQ(TTF_FontFaceFamilyName(loaded.font.get()), "Noto Sans CJK KR");
}

TEST_F(Fonts, UnopenableFileFallsToTheSystemFontNotTheNextFile) {
  // The highest-ranked file exists but cannot be opened as a font.
  write_file(dir_.path() / "assets" / "fonts" / "malgun.ttf", "not a font");
  fs::copy_file(shipped_face(), dir_.path() / "NotoSansKR-VF.ttf");
  auto loaded = load_ui_font_traced(40, dir_.path(), "notosanscjkkr");
  // A valid NotoSansKR-VF.ttf lies further down the search order, yet the system family is used
  // instead.
  EXPECT_EQ(loaded.route, FontRoute::system);
}

#endif

TEST_F(Fonts, MissingFamilyFallsToTheBuiltInFace) {
  EXPECT_FALSE(find_system_font("nosuchfamilyanywhere"));
  auto loaded = load_ui_font_traced(40, resource_dir(), "nosuchfamilyanywhere");
  EXPECT_EQ(loaded.route, FontRoute::builtin);
  expect_hangul(loaded.font);
}

// No font file anywhere and no such family: the face inside the program,
// which needs no file at all, still draws Hangul.
TEST_F(Fonts, WithNoFileAndNoFamilyTheFaceInsideTheProgramDraws) {
  const std::span<const unsigned char> face = builtin_face();
  ASSERT_GT(face.size(), 1'000'000u);
  EXPECT_EQ(std::vector<unsigned char>(face.begin(), face.begin() + 4),
            (std::vector<unsigned char>{0, 1, 0, 0}))
      << "a TrueType file";
  // A folder that does not exist leaves no file to find, so only the built-in face remains.
  auto loaded = load_ui_font_traced(40, dir_.path() / "nothing here", "nosuchfamilyanywhere");
  EXPECT_EQ(loaded.route, FontRoute::builtin);
  expect_hangul(loaded.font);
  EXPECT_STREQ(TTF_FontFaceFamilyName(loaded.font.get()), "NanumGothic");
}

TEST_F(Fonts, EmptyTextRendersNothing) {
  const Font f = load_ui_font(30);
  ASSERT_TRUE(f.valid());
  // Empty text renders to null rather than an empty surface, and measures zero wide.
  EXPECT_EQ(f.render("", {0, 0, 0}), nullptr);
  EXPECT_EQ(f.size("").width, 0);
  // Line height exceeds the point size of 30.
  EXPECT_GT(f.line_size(), 30);
}

TEST(FontNames, FamilyLookedUpPerPlatform) {
  EXPECT_EQ(get_font_name("win32"), "malgungothic");
  EXPECT_EQ(get_font_name("darwin"), "applegothic");
  EXPECT_EQ(get_font_name("linux"), "notosanscjkkr");
  // Emscripten uses the same family as Linux.
  EXPECT_EQ(get_font_name("emscripten"), "notosanscjkkr");
}

}  // namespace
}  // namespace nuriham
