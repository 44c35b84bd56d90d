/*
 * Checks that desktop sizes map to window sizes within fixed bounds, that type sizes follow the
 * window height down to their floors, and that each game state has its own string.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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
// to 900: 1536x864 gives 1476, cut to 1440, by 774.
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
  EXPECT_EQ(tiny.FONT_SIZE_LARGE, 52);
  EXPECT_EQ(tiny.FONT_SIZE_MEDIUM, 38);
  EXPECT_EQ(tiny.FONT_SIZE_SMALL, 28);
}

TEST(Settings, GameStatesHaveTheirStringValues) {
  std::set<std::string> values;
  for (const auto& e : GAME_STATES) {
    EXPECT_EQ(state_value(e.state), e.value);
    values.emplace(e.value);
  }
  // A set drops repeats, so matching six values also shows that no two states share a string.
  EXPECT_EQ(values, (std::set<std::string>{"menu", "playing", "feedback", "level_complete",
                                           "game_complete", "license"}));
}

}  // namespace
}  // namespace nuriham
