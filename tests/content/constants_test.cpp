/*
 * Checks the fixed tables and sizing functions: the window size chosen for a desktop, type sizes
 * taken from the height, game state strings, shopping list lengths per level, and the Korean text
 * catalogue. Each test compares one call or table with fixed values.
 */
#include "content/constants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/language.h"

namespace nuriham {
namespace {

struct DesktopCase {
  int desktop_w, desktop_h, window_w, window_h;
};

class WindowSizeTable : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(WindowSizeTable, WindowFollowsDesktopWithinBounds) {
  const auto c = GetParam();
  EXPECT_EQ(window_size_for_desktop(c.desktop_w, c.desktop_h),
            (ScreenSize{c.window_w, c.window_h}));
}

// In each row the window is the desktop less 60 wide and 90 high, held within 1100 to 1440 by 740
// to 900: 1600x900 gives 1540, cut to 1440, by 810; 1024x768 is raised to 1100x740.
INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowSizeTable,
    ::testing::Values(DesktopCase{2560, 1440, 1440, 900}, DesktopCase{1920, 1080, 1440, 900},
                      DesktopCase{1600, 900, 1440, 810}, DesktopCase{1536, 864, 1440, 774},
                      DesktopCase{1440, 900, 1380, 810}, DesktopCase{1366, 768, 1306, 740},
                      DesktopCase{1280, 720, 1220, 740}, DesktopCase{1024, 768, 1100, 740}));

TEST(Settings, TypeSizesFollowTheHeight) {
  const Settings tall = settings_for_screen({1440, 900});
  EXPECT_EQ(tall.FONT_SIZE_LARGE, 67);
  EXPECT_EQ(tall.FONT_SIZE_MEDIUM, 49);
  EXPECT_EQ(tall.FONT_SIZE_SMALL, 34);
  const Settings low = settings_for_screen(window_size_for_desktop(1366, 768));
  EXPECT_EQ(low.SCREEN_WIDTH, 1306);
  EXPECT_EQ(low.SCREEN_HEIGHT, 740);
  EXPECT_EQ(low.FONT_SIZE_LARGE, 55);
  EXPECT_EQ(low.FONT_SIZE_MEDIUM, 40);
  EXPECT_EQ(low.FONT_SIZE_SMALL, 28);
  // The floors only bind below the heights the window can have.
  const Settings tiny = settings_for_screen({800, 600});
  // At 600 high, 52, 38 and 28 are the floors, against 67, 49 and 34 at 900.
  EXPECT_EQ(tiny.FONT_SIZE_LARGE, 52);
  EXPECT_EQ(tiny.FONT_SIZE_MEDIUM, 38);
  EXPECT_EQ(tiny.FONT_SIZE_SMALL, 28);
}

TEST(Settings, DummyDisplayGivesAWindowWithinBounds) {
  // The dummy driver reports a desktop of its own size; whatever it is, the
  // result must lie in the allowed range.
  const ScreenSize s = get_optimal_screen_size();
  EXPECT_GE(s.width, 1100);
  EXPECT_LE(s.width, 1440);
  EXPECT_GE(s.height, 740);
  EXPECT_LE(s.height, 900);
}

TEST(Settings, GameStatesHaveTheirStringValues) {
  std::set<std::string> values;
  for (const auto& e : GAME_STATES) {
    EXPECT_EQ(state_value(e.state), e.value);
    values.emplace(e.value);
  }
  // A set drops repeats, so six values here also show that no two states share a string.
  EXPECT_EQ(values, (std::set<std::string>{"menu", "playing", "feedback", "level_complete",
                                           "game_complete", "license"}));
}

TEST(Content, ListSizePerLevel) {
  // The list grows by one item every five levels, from 3 to 6; negative indices get the first
  // level's size and indices past 19 stay at 6.
  const std::pair<int, int> cases[] = {{-3, 3}, {0, 3},  {4, 3},  {5, 4},  {9, 4},
                                       {10, 5}, {14, 5}, {15, 6}, {19, 6}, {25, 6}};
  for (const auto& [index, size] : cases) {
    EXPECT_EQ(get_level_config(index).list_size, size) << "level index " << index;
  }
  EXPECT_EQ(SHOPPING_ITEMS.size(), 32u);
  // The same count after building a set, so no item appears twice.
  EXPECT_EQ(std::set<std::string_view>(SHOPPING_ITEMS.begin(), SHOPPING_ITEMS.end()).size(), 32u);
}

TEST(Catalogue, LookupByKey) {
  const LanguageManager lang;
  EXPECT_EQ(lang.get_text("study_hint"), "연구 힌트");
  EXPECT_EQ(lang.get_text("paper_basis"), std::string(PAPER_BASIS));
  EXPECT_EQ(lang.get_text("correct"), "맞았습니다.");
  // An unknown key comes back as itself.
  EXPECT_EQ(lang.get_text("no_such_key"), "no_such_key");
  EXPECT_EQ(lang.get_text("controls"), std::string(GAME_SUBTITLE));
  EXPECT_EQ(TRANSLATIONS.size(), 19u);
}

TEST(Catalogue, LanguageIsAlwaysKorean) {
  LanguageManager lang;
  // Setting another language is not honoured: the getter reports ko, and toggling returns a notice
  // and sets the field back.
  lang.current_language = "en";
  EXPECT_EQ(lang.get_current_language(), "ko");
  EXPECT_EQ(lang.toggle_language(), "한글 안내를 사용합니다.");
  EXPECT_EQ(lang.current_language, "ko");
}

TEST(Catalogue, GuideTextHasEighteenLines) {
  const std::string_view text = LICENSE_TEXT;
  ASSERT_TRUE(text.ends_with('\n'));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Splits at each newline; the text ends with one, so the last line is complete.
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  ASSERT_EQ(lines.size(), 18u);
  for (const int empty : {1, 7, 13, 14}) EXPECT_TRUE(lines[empty].empty()) << empty;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto l) { return l.empty(); }), 4);
  EXPECT_NE(lines[9].find("누리함"), std::string_view::npos);
  // Both dots of the badge are U+00B7.
  EXPECT_EQ(std::string(PAPER_BASIS).find("\xC2\xB7"), std::string(PAPER_BASIS).find("·"));
  EXPECT_NE(std::string(PAPER_BASIS).find("훈련 \xC2\xB7 관련"), std::string::npos);
}

}  // namespace
}  // namespace nuriham
