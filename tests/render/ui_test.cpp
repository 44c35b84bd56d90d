/*
 * Checks the interface's layout in two ways. Pure geometry functions for the top bar, menu,
 * summaries and guide are compared with figures worked from given line sizes. A Renderer fixture
 * draws through UIRenderer and reads pixels back. The fixture records drawing into a Frame, and
 * s() rasterises that frame onto an RGB888 surface and then empties it, so the surface keeps
 * earlier pixels while each call adds only what was drawn since the last. Most pixel checks place
 * the font's own rendered image with the same layout function the renderer uses, allowing a pixel
 * or two for the ink's offset within that image.
 */
#include "render/ui.h"

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/paths.h"
#include "render/widgets.h"
#include "support/pixels.h"

namespace nuriham {
namespace {

using testing::alpha_box;
using testing::blended;
using testing::channel_distance;
using testing::differs_from;
using testing::ink_box;
using testing::InkBox;
using testing::pixel_at;

// ---- pure geometry ----

TEST(TopBarGeometry, RowsAreTheLongerListAndAtLeastOne) {
  // Rows are the larger of the left count and the right count, raised to one: no lines, or an
  // empty right list, still give one row, and (1, 3) gives three.
  EXPECT_EQ(top_bar_rows(0, std::nullopt), 1);
  EXPECT_EQ(top_bar_rows(0, 0u), 1);
  EXPECT_EQ(top_bar_rows(2, 1u), 2);
  EXPECT_EQ(top_bar_rows(1, 3u), 3);
  EXPECT_EQ(top_bar_rows(1, std::nullopt), 1);
}

// Every figure here fits height = max(medium + 34, rows * (small + 6) + 26): with S 49 a row step
// is 55, and one row's 81 loses to the medium line's 105.
TEST(TopBarGeometry, HeightGrowsWithRowsFromTheMeasuredLineSizes) {
  // M = 71, S = 49: one row is held up by the medium line (71 + 34 = 105 > 55 + 26).
  EXPECT_EQ(top_bar_height(1, 71, 49), 105);
  EXPECT_EQ(top_bar_height(2, 71, 49), 136);  // 2 * 55 + 26
  // Three rows: 3 * 55 + 26 = 191.
  EXPECT_EQ(top_bar_height(3, 71, 49), 191);
  // Small type that is tall against the medium one: rows decide at once.
  EXPECT_EQ(top_bar_height(1, 40, 60), 92);  // 66 + 26 > 74
}

// The bar keeps the design's height where it ends TOP_BAR_GAP above the
// board; taller line sizes bring its rows closer instead.
TEST(TopBarGeometry, TallLinesBringTheRowsCloserSoTheBarEndsAboveTheBoard) {
  // One measured face at one screen size; expected holds the bar's height and the step between its
  // rows.
  struct Case {
    const char* face;
    int rows, medium_line, small_line, small_size;
    TopBarLayout expected;
  };
  // The figures keep the height at 106 at most, which ends at 122 for a bar starting at 16.
  // NanumGothic's natural step of 46 would give 2 * 46 + 26 = 118, so the step drops to (106 - 26)
  // / 2 = 40. Three rows would need a step of about 26, below the type size 34, so the step stays
  // 34 and the bar grows to 3 * 34 + 26 = 128.
  const Case cases[] = {
      // Line sizes at 1440 x 900 (small type 34, medium 49).
      {"NanumGothic", 2, 57, 40, 34, {106, 40}},  // 118 would end at 134
      {"Noto Sans CJK KR", 2, 71, 50, 34, {106, 40}},
      {"Malgun Gothic-like", 2, 65, 45, 34, {106, 40}},
      {"Noto Sans CJK KR, one row", 1, 71, 50, 34, {105, 56}},  // fits as designed
      // At 1100 x 740 (small 28, medium 40) NanumGothic fits as designed.
      {"NanumGothic", 2, 46, 33, 28, {104, 39}},
      {"Noto Sans CJK KR", 2, 58, 41, 28, {106, 40}},
      // Rows never closer than the type's size, even if the bar then reaches lower.
      {"three rows", 3, 57, 40, 34, {128, 34}},
  };
  for (const auto& c : cases) {
    const TopBarLayout got = top_bar_layout(c.rows, c.medium_line, c.small_line, c.small_size);
    EXPECT_EQ(got.height, c.expected.height) << c.face << ", " << c.rows << " rows";
    EXPECT_EQ(got.step, c.expected.step) << c.face << ", " << c.rows << " rows";
  }
}

// With the faces the program may find, measured: the two rows of a question's
// bar end above the board and their letters do not touch.
TEST(TopBarGeometry, RowsOfRealFacesEndAboveTheBoardWithoutTouching) {
  struct Face {
    std::string name;
    std::filesystem::path file;  // none: the face built into the program
    int index = 0;
  };
  // The built-in face is always measured, but Noto Sans CJK KR only where find_system_font finds
  // it, so what this test covers depends on the machine.
  std::vector<Face> faces{{"NanumGothic", {}, 0}};
  if (const auto noto = find_system_font("notosanscjkkr")) {
    faces.push_back({"Noto Sans CJK KR", noto->file, noto->index});
  }
  for (const ScreenSize size : {ScreenSize{1440, 900}, ScreenSize{1100, 740}}) {
    const Settings st = settings_for_screen(size);
    for (const Face& face : faces) {
      // An empty file means the built-in face; otherwise the face at its index within the found
      // file is opened.
      auto open = [&](int px) {
        if (face.file.empty()) return Font(open_builtin_face(px), px);
        return Font(TtfFontPtr(TTF_OpenFontIndex(face.file.string().c_str(), px, face.index)), px);
      };
      const Font small = open(st.FONT_SIZE_SMALL);
      const Font medium = open(st.FONT_SIZE_MEDIUM);
      ASSERT_TRUE(small.valid() && medium.valid()) << face.name;
      // The layout for a question's two rows, from line sizes measured on this face at this screen
      // size.
      const TopBarLayout bar =
          top_bar_layout(2, medium.line_size(), small.line_size(), st.FONT_SIZE_SMALL);
      const std::string where = face.name + " at " + std::to_string(size.height);
      // The bar starts at 16 and must end at or above BOARD_TOP - TOP_BAR_GAP.
      EXPECT_LE(16 + bar.height, BOARD_TOP - TOP_BAR_GAP) << where;
      const SurfacePtr first = small.render("단계 20", COLORS.BLACK);
      const SurfacePtr second = small.render("문항 12 / 12", COLORS.BLACK);
      // A threshold of 1 gives each image's ink extent. The second image sits one step below the
      // first, so in the first image's coordinates its ink starts at bar.step + b.top.
      const InkBox a = alpha_box(first.get(), 1);
      const InkBox b = alpha_box(second.get(), 1);
      EXPECT_LT(a.bottom, bar.step + b.top) << where << ": the rows touch";
      // The first row's image is drawn 13 below the bar's top (y 29 under a bar at 16, as the
      // renderer test reads). This keeps the second row's lowest ink more than two pixels above
      // the bar's last pixel row.
      EXPECT_LT(13 + bar.step + b.bottom, bar.height - 2) << where << ": below the bar's line";
    }
  }
}

TEST(MenuGeometry, StacksFromTheTopAndFromTheBottom) {
  // H 900, L 97, M 71, S 49: gap max(14, 24) = 24.
  const MenuLayout m = menu_layout(900, 97, 71, 49);
  // The gap fits half the small line, 49 / 2 = 24, raised to at least 14, as with S 20 below.
  EXPECT_EQ(m.gap, 24);
  // The title's centre is 90 plus half the large line, 97 / 2 = 48.
  EXPECT_EQ(m.title_y, 138);                    // 90 + 48
  EXPECT_EQ(m.subtitle_y, 138 + 48 + 24 + 35);  // 245
  // The lower items are stacked upward from the bottom: the hint from 900 - 40, and each item
  // above from the one below it, so they follow the window's height.
  EXPECT_EQ(m.hint_y, 900 - 40 - 24);           // 836
  EXPECT_EQ(m.controls_y, 836 - 73);            // 763
  EXPECT_EQ(m.start_y, 763 - (24 + 24 + 35));   // 680
  EXPECT_EQ(m.badge_y, 680 - (35 + 48 + 24));   // 573
  // Small type keeps the gap at 14.
  EXPECT_EQ(menu_layout(740, 80, 58, 20).gap, 14);
}

// Expected centre lines of a summary with a given count of lines.
struct SummaryCase {
  int lines;
  int title_y;
  std::vector<int> line_ys;
  int footer_y;
};

TEST(SummaryGeometry, TitleAndLinesCentredFooterHangsBelow) {
  // H 900, L 97, M 71, S 49: step 83.
  const std::vector<SummaryCase> cases{
      // Block 117: title at 450 - 58 + 48; footer at title + 48 + 20 + 35 + 49.
      {0, 440, {}, 440 + 48 + 20 + 35 + 49},
      // Block 200: 450 - 100 + 48 = 398; line at 398 + 103 = 501; footer 501 + 83 + 49.
      {1, 398, {501}, 633},
      // Block 366: 450 - 183 + 48 = 315; lines 418, 501, 584; footer 584 + 83 + 49.
      {3, 315, {418, 501, 584}, 716},
  };
  // Each line adds one step of 83 to the block, which is centred on 450, so the title rises by
  // about half a step per line: 440, then 398, then 315 with three lines.
  for (const SummaryCase& c : cases) {
    const SummaryLayout s = summary_layout(900, 97, 71, 49, c.lines);
    EXPECT_EQ(s.title_y, c.title_y) << c.lines << " lines";
    EXPECT_EQ(s.line_ys, c.line_ys) << c.lines << " lines";
    EXPECT_EQ(s.footer_y, c.footer_y) << c.lines << " lines";
  }
}

// Guide lines measured at 10 pixels a character.
int ten_per_char(std::string_view s) {
  int n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a three-byte
  // Hangul syllable measures 10 pixels, like a letter.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return 10 * n;
}

struct GuideCase {
  const char* name;
  const char* text;
  int width;
  std::vector<std::string> lines;
};

class GuideLines : public ::testing::TestWithParam<GuideCase> {};

TEST_P(GuideLines, BuiltFromTheSourceLines) {
  const GuideCase& c = GetParam();
  EXPECT_EQ(license_display_lines(c.text, ten_per_char, c.width), c.lines);
}

// Widths are inclusive: "aaaaa bbbb" is ten characters, exactly 100, and stays whole. In the dash
// case "- aaaa bbbb" measures 110 of 120, and adding " cccc" would reach 160, so the item breaks
// there and continues indented by two spaces. The Korean item breaks after "- 가나다 라마바", which
// measures 90 of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuideLines,
    ::testing::Values(
        GuideCase{"blank_lines", "abc\n\ndef\n\n\nghi\n", 100, {"abc", "", "def", "", "", "ghi"}},
        GuideCase{"white_space_only_is_blank", "abc\n  \t \ndef", 100, {"abc", "", "def"}},
        GuideCase{"fitting_line_kept_with_its_spaces", "  a  b  c \n", 100, {"  a  b  c "}},
        GuideCase{"exact_fit_kept", "aaaaa bbbb", 100, {"aaaaa bbbb"}},
        GuideCase{"plain_line_continues_flush_left",
                  "aaaa bbbb cccc dddd",
                  100,
                  {"aaaa bbbb", "cccc dddd"}},
        GuideCase{"dash_line_hangs_by_two_spaces",
                  "- aaaa bbbb cccc dddd eeee ffff",
                  120,
                  {"- aaaa bbbb", "  cccc dddd", "  eeee ffff"}},
        GuideCase{"dash_after_spaces_loses_them_and_joins_runs",
                  "   - aaaa  bbbb cccc dddd eeee",
                  120,
                  {"- aaaa bbbb", "  cccc dddd", "  eeee"}},
        GuideCase{"overlong_word_is_never_broken",
                  "x abcdefghijklmnop y",
                  100,
                  {"x", "abcdefghijklmnop", "y"}},
        GuideCase{"korean_dash_line",
                  "- 가나다 라마바 사아자 차카타",
                  100,
                  {"- 가나다 라마바", "  사아자 차카타"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The arguments read as line count, band top, band bottom, step and offset. The line at the offset
// is drawn at the band top, and each following line one step lower, while its top is not past the
// bottom.
TEST(GuideScrolling, OffsetCountsDisplayLinesAndTheTopDecides) {
  // Band from 100 to 200, step 50.
  EXPECT_EQ(license_visible_lines(5, 100, 200, 50, 0),
            (std::vector<GuideLine>{{0, 100}, {1, 150}, {2, 200}}));  // top at the limit: drawn
  EXPECT_EQ(license_visible_lines(5, 100, 199, 50, 0),
            (std::vector<GuideLine>{{0, 100}, {1, 150}}));
  EXPECT_EQ(license_visible_lines(5, 100, 200, 50, 2),
            (std::vector<GuideLine>{{2, 100}, {3, 150}, {4, 200}}));
  // An offset at or past the count leaves nothing to draw.
  EXPECT_TRUE(license_visible_lines(5, 100, 200, 50, 5).empty());
  EXPECT_TRUE(license_visible_lines(5, 100, 200, 50, 9).empty());
}

// ---- the renderer on a surface of its own ----

constexpr Color kBackground = COLORS.BACKGROUND;

class Renderer : public ::testing::Test {
 protected:
  void TearDown() override {
    ui.reset();
    surface.reset();
  }
  // make must run before anything is drawn. The settings are those of 1440 × 900 with only the
  // width and height replaced, so the font sizes stay the designed ones on any surface. The
  // renderer reaches the frame through a lambda over this fixture, so it always draws into the
  // current frame member.
  void make(int width = 1440, int height = 900) {
    settings = settings_for_screen({1440, 900});
    settings.SCREEN_WIDTH = width;
    settings.SCREEN_HEIGHT = height;
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_TRUE(surface);
    clear();
    frame = Frame(width, height);
    ui = std::make_unique<UIRenderer>([this]() -> Frame& { return frame; }, lang, settings);
  }
  // Repaints the surface with the background and drops any recorded drawing, so a test can draw
  // again from an empty window.
  void clear() {
    SDL_FillRect(surface.get(), nullptr,
                 SDL_MapRGB(surface->format, kBackground.r, kBackground.g, kBackground.b));
    frame.clear();
  }
  // The surface with what the renderer recorded so far drawn on it.
  SDL_Surface* s() {
    // Because the frame is rasterised and then cleared, several s() calls in one check draw each
    // recording only once; the surface itself is never cleared here.
    rasterise(frame, surface.get());
    frame.clear();
    return surface.get();
  }

  LanguageManager lang;
  Settings settings;
  SurfacePtr surface;
  Frame frame;
  std::unique_ptr<UIRenderer> ui;
};

TEST_F(Renderer, TopBarRowsFollowTheSmallLineAndRightLinesStartLevelWithTheLeft) {
  make();
  const int S = ui->small_line;
  const TopBarLayout bar = top_bar_layout(2, ui->medium_line, S, settings.FONT_SIZE_SMALL);
  const int height = bar.height;
  ui->draw_top_bar({"단계 1", "문항 1 / 6"}, std::nullopt, UIRenderer::Lines{"점수 0"});
  // The bar's outline: top at 16, bottom row at 16 + height - 1.
  EXPECT_EQ(pixel_at(s(), 720, 16), COLORS.PANEL_BORDER);
  // The bar's last pixel row is 16 + height - 1, and the row below it must already be background.
  EXPECT_EQ(pixel_at(s(), 720, 16 + height - 1), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(s(), 720, 16 + height), kBackground);
  const auto text = differs_from(COLORS.WHITE, 80);
  // Inside the bar the background is white, so ink is any pixel more than 80 from white. The first
  // row's image is placed at x 44, y 29.
  const InkBox first = ink_box(s(), Rect{40, 29, 600, bar.step}, text);
  // The rows' images overlap when the step is tightened; their letters do not.
  const SurfacePtr question = ui->font_small.render("문항 1 / 6", COLORS.BLACK);
  // The second row's ink should start one step below the first row's image top, plus the image's
  // own ink offset. The search starts a pixel higher to allow for rounding.
  const int second_top = 29 + bar.step + alpha_box(question.get()).top;
  const InkBox second = ink_box(s(), Rect{40, second_top - 1, 600, bar.step}, text);
  const InkBox right = ink_box(s(), Rect{800, 29, 600, bar.step}, text);
  ASSERT_TRUE(first.any && second.any && right.any);
  const SurfacePtr level = ui->font_small.render("단계 1", COLORS.BLACK);
  const SurfacePtr score = ui->font_small.render("점수 0", COLORS.BLACK);
  EXPECT_NEAR(first.left, 44 + alpha_box(level.get()).left, 1);
  EXPECT_NEAR(first.top, 29 + alpha_box(level.get()).top, 1);
  // The right line's image ends 44 from the window's right edge. Its ink's right edge is therefore
  // the image's left, 1440 - 44 - score->w, plus the ink's right within the image.
  EXPECT_NEAR(right.right, 1440 - 44 - score->w + alpha_box(score.get()).right, 1);
  EXPECT_NEAR(right.top, first.top, 1);    // level with the first left line
  EXPECT_NEAR(second.top, second_top, 1);  // one line step lower
  EXPECT_LT(first.bottom, second.top);
}

TEST_F(Renderer, CentreLineSwitchesToTheSmallFontOnePixelPastWidthMinus420) {
  const std::string line = "목록에 있던 것을 골라 주세요.";
  make();
  const int medium_w = ui->font_medium.size(line).width;
  const SurfacePtr medium = ui->font_medium.render(line, COLORS.HEADER);
  const SurfacePtr small = ui->font_small.render(line, COLORS.HEADER);
  const int medium_ink = alpha_box(medium.get()).width();
  const int small_ink = alpha_box(small.get()).width();
  // The two fonts' ink widths must differ by more than 20, so that a tolerance of 2 can tell which
  // font was drawn.
  ASSERT_GT(medium_ink, small_ink + 20);
  const auto header = [](Color c) { return channel_distance(c, COLORS.HEADER) < 60; };
  for (const auto& [width, expected_ink] :
       {std::pair{medium_w + 420, medium_ink}, std::pair{medium_w + 419, small_ink}}) {
    make(width, 900);
    ui->draw_top_bar({}, line, std::nullopt);
    const int height =
        top_bar_layout(1, ui->medium_line, ui->small_line, settings.FONT_SIZE_SMALL).height;
    const InkBox drawn = ink_box(s(), Rect{0, 16, width, height}, header);
    ASSERT_TRUE(drawn.any);
    EXPECT_NEAR(drawn.width(), expected_ink, 2) << "screen width " << width;
    // The line's ink must be centred on the bar's middle within four pixels.
    EXPECT_NEAR((drawn.top + drawn.bottom) / 2, 16 + height / 2, 4);
  }
}

TEST_F(Renderer, EmptyOrAbsentCentreLineDrawsNothingInTheMiddle) {
  make();
  for (const std::optional<std::string>& centre :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    clear();
    ui->draw_top_bar({}, centre, std::nullopt);
    const int height =
        top_bar_layout(1, ui->medium_line, ui->small_line, settings.FONT_SIZE_SMALL).height;
    // Columns 300 to 1140 would hold only the centre line, so no pixel there may differ from the
    // bar's white by more than 20, whether the line is absent or empty.
    EXPECT_FALSE(ink_box(s(), Rect{300, 20, 840, height - 8}, differs_from(COLORS.WHITE, 20)).any);
  }
}

TEST_F(Renderer, ToastIsFramedInTheFeedbackColourAboveTheBottom) {
  make();
  const std::string text = "맞았습니다.";
  ui->draw_feedback(text, COLORS.ERROR);
  const SurfacePtr image = ui->font_medium.render(text, COLORS.ERROR);
  // The toast's text is centred at x 720, with its middle 24 plus half a medium line above the
  // window's bottom. The frame adds 40 at each side and 24 above and below.
  const Rect at = Rect::centered_at(720, 900 - ui->medium_line / 2 - 24, image->w, image->h);
  const Rect box = at.inflate(40, 24);
  // The border is three pixels thick: rows and columns k = 0..2 take the feedback colour, the
  // fourth is the white inside, and the pixel just outside is background.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pixel_at(s(), box.centerx(), box.top() + k), COLORS.ERROR);
    EXPECT_EQ(pixel_at(s(), box.left() + k, box.centery()), COLORS.ERROR);
  }
  EXPECT_EQ(pixel_at(s(), box.left() + 3, box.centery()), COLORS.WHITE);
  EXPECT_EQ(pixel_at(s(), box.left() - 1, box.centery()), kBackground);
  const InkBox ink = ink_box(s(), at.inflate(20, 0), differs_from(COLORS.WHITE, 80));
  ASSERT_TRUE(ink.any);
  EXPECT_NEAR(ink.left, at.x + alpha_box(image.get()).left, 1);
}

TEST_F(Renderer, SummaryVeilShowsWhatLiesBeneathThroughWhiteAt222) {
  make();
  SDL_Rect dark{100, 100, 50, 50};
  // Nothing is recorded yet, so this s() only hands over the surface. The black square is painted
  // on it directly, beneath the veil drawn next.
  SDL_FillRect(s(), &dark, SDL_MapRGB(s()->format, 0, 0, 0));
  ui->draw_level_complete({"이번 단계 점수 5 / 6"}, false);
  // White at 222 over the background (247, 251, 246) and over black, worked
  // by hand in surface_draw_test.cpp: (254, 254, 254) and (222, 222, 222).
  const Color over_background{254, 254, 254};
  const Color over_black{222, 222, 222};
  // Opposite corners show that the veil covers the whole window.
  EXPECT_EQ(pixel_at(s(), 5, 5), over_background);
  EXPECT_EQ(pixel_at(s(), 1435, 895), over_background);
  EXPECT_EQ(pixel_at(s(), 120, 120), over_black);
}

TEST_F(Renderer, SummaryTextsSitAtTheirCentreLines) {
  make();
  const UIRenderer::Lines lines{"이번 단계 점수 5 / 6"};
  ui->draw_level_complete(lines, false);
  const SummaryLayout layout =
      summary_layout(900, ui->large_line, ui->medium_line, ui->small_line, 1);
  // The text sits on the veil, so ink is measured against white at 222 over the background rather
  // than against plain white.
  const Color veil = blended(COLORS.WHITE, 222, kBackground);
  // Places the font's own image centred at x 720 and centre_y. It then expects the drawn ink's top
  // and left at that position plus the image's own ink offset.
  auto centre_of = [&](const Font& font, const std::string& text, int centre_y) {
    const SurfacePtr image = font.render(text, COLORS.BLACK);
    const InkBox own = alpha_box(image.get());
    const Rect at = Rect::centered_at(720, centre_y, image->w, image->h);
    const InkBox drawn = ink_box(s(), Rect{0, at.y, 1440, at.height}, differs_from(veil, 60));
    EXPECT_TRUE(drawn.any) << text;
    EXPECT_NEAR(drawn.top, at.y + own.top, 1) << text;
    EXPECT_NEAR(drawn.left, at.x + own.left, 1) << text;
  };
  centre_of(ui->font_large, lang.get_text("complete"), layout.title_y);
  centre_of(ui->font_medium, lines[0], layout.line_ys[0]);
  centre_of(ui->font_small, lang.get_text("next_level"), layout.footer_y);
  // The last level's footer is the start prompt instead.
  clear();
  // The clear before this line matters: without it the second veil would blend over the first and
  // no longer match veil.
  ui->draw_level_complete(lines, true);
  centre_of(ui->font_small, lang.get_text("press_space"), layout.footer_y);
}

TEST_F(Renderer, GuideDisplayLinesFitTheWrapWidthWithHangingDashes) {
  make();
  // Margins of 48 on each side; 48 is also the x where the guide's lines start.
  const int wrap = 1440 - 96;
  const auto lines = license_display_lines(lang.get_license_text(), ui->font_small, wrap);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines.front(), "누리함 안내");
  EXPECT_EQ(lines[1], "");
  bool in_dash_item = false;
  for (const std::string& line : lines) {
    // A line with no space after its two-space hang is a single word, the only kind allowed to
    // exceed the wrap width.
    const bool single_word = line.find(' ', line.starts_with("  ") ? 2 : 0) == std::string::npos;
    EXPECT_TRUE(ui->font_small.size(line).width <= wrap || single_word) << line;
    // An indented line is allowed only while a "- " item is open, and any line starting otherwise
    // closes the item.
    if (line.starts_with("- ")) in_dash_item = true;
    if (!line.starts_with("- ") && !line.starts_with("  ")) in_dash_item = false;
    if (line.starts_with("  ")) {
      EXPECT_TRUE(in_dash_item) << "indent outside a dash item: " << line;
    }
  }
  // The wide guide needs wrapping on the small screen too; nothing is lost.
  make(1100, 740);
  // Wrapping moves only spaces, while indents and line breaks differ between widths, so the two
  // texts are compared with every space removed.
  std::string joined_small, joined_wide;
  for (const auto& l : license_display_lines(lang.get_license_text(), ui->font_small, 1100 - 96)) {
    joined_small += l;
  }
  for (const auto& l : lines) joined_wide += l;
  auto squash = [](std::string t) {
    std::erase(t, ' ');
    return t;
  };
  EXPECT_EQ(squash(joined_small), squash(joined_wide));
}

TEST_F(Renderer, GuideFirstDisplayLineAtTheBandTopAndScrolledByWholeSteps) {
  make();
  // The guide's step is a small line plus 6. The search band starts four pixels above the band top
  // to catch ink rising above it.
  const int step = ui->small_line + 6;
  const auto lines = license_display_lines(lang.get_license_text(), ui->font_small, 1440 - 96);
  const int band_top = ui->license_band_top();
  auto first_ink_top = [&] {
    return ink_box(s(), Rect{48, band_top - 4, 1300, step}, differs_from(kBackground, 80));
  };
  ui->draw_license(0);
  const SurfacePtr line0 = ui->font_small.render(lines[0], COLORS.BLACK);
  InkBox ink = first_ink_top();
  ASSERT_TRUE(ink.any);
  EXPECT_NEAR(ink.top, band_top + alpha_box(line0.get()).top, 1);
  EXPECT_NEAR(ink.left, 48 + alpha_box(line0.get()).left, 1);
  // Offset 2 puts display line 2 at the band top.
  clear();
  ui->draw_license(2);
  const SurfacePtr line2 = ui->font_small.render(lines[2], COLORS.BLACK);
  ink = first_ink_top();
  ASSERT_TRUE(ink.any);
  EXPECT_NEAR(ink.top, band_top + alpha_box(line2.get()).top, 1);
  // Scrolled past the end: only the title and the footer remain.
  clear();
  // With the offset equal to the line count, nothing is drawn in the band down to 20 above the
  // footer's two small lines, while the footer at the bottom still has ink.
  ui->draw_license(static_cast<int>(lines.size()));
  EXPECT_FALSE(ink_box(s(), Rect{0, band_top, 1440, 900 - 2 * ui->small_line - 20 - band_top},
                       differs_from(kBackground, 20))
                   .any);
  EXPECT_TRUE(ink_box(s(), Rect{0, 900 - 2 * ui->small_line, 1440, 2 * ui->small_line},
                      differs_from(kBackground, 20))
                  .any);
}

TEST_F(Renderer, MenuBadgeIsFramedAroundTheResearchLine) {
  make();
  ui->draw_menu();
  const MenuLayout m = menu_layout(900, ui->large_line, ui->medium_line, ui->small_line);
  const std::string basis = lang.get_text("paper_basis");
  const SurfacePtr image = ui->font_small.render(basis, COLORS.HEADER);
  // The badge frames the research line's image, centred at x 720 and badge_y, with 48 added at
  // each side and 26 above and below. Its outermost pixel is border, and two pixels inside is
  // white.
  const Rect box = Rect::centered_at(720, m.badge_y, image->w, image->h).inflate(48, 26);
  EXPECT_EQ(pixel_at(s(), box.centerx(), box.top()), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(s(), box.centerx(), box.bottom() - 1), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(s(), box.left(), box.centery()), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(s(), box.left() + 2, box.centery()), COLORS.WHITE);
  EXPECT_EQ(pixel_at(s(), box.left() - 1, box.centery()), kBackground);
  const auto header = [](Color c) { return channel_distance(c, COLORS.HEADER) < 40; };
  // Four pixels inside the frame, header-coloured text must appear.
  EXPECT_TRUE(ink_box(s(), box.inflate(-4, -4), header).any);
  // The title's ink is centred on its line.
  const InkBox title =
      ink_box(s(), Rect{0, 90, 1440, ui->large_line}, differs_from(kBackground, 80));
  ASSERT_TRUE(title.any);
  EXPECT_NEAR((title.left + title.right) / 2, 720, 6);
}

}  // namespace
}  // namespace nuriham
