/*
 * Tests the text and shape drawing helpers on an 800×400 surface filled with a known background
 * colour. The helpers covered are wrapping text to a pixel width, drawing a wrapped block inside a
 * rectangle, the bounded recently-used cache behind cached drawing, buttons, rounded panels and
 * grid layout. Pixel checks compare where ink lands on the surface with where ink lies inside the
 * font's own rendered image, so each glyph image's blank margins cancel out. The fixture loads the
 * font and surface before each test, and tests that draw twice call clear() in between.
 */
#include "render/widgets.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/fonts.h"
#include "support/pixels.h"

namespace nuriham {
namespace {

using testing::alpha_box;
using testing::channel_distance;
using testing::differs_from;
using testing::ink_box;
using testing::InkBox;
using testing::pixel_at;

// Ink is found by how far a pixel lies from this colour, so it must differ from the white, black
// and border colours drawn on top of it.
constexpr Color kBackground{247, 251, 246};

class DrawingHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    font = load_ui_font(34);
    // A fatal failure in SetUp keeps the test body from running, so no test draws with a missing
    // font or surface.
    ASSERT_TRUE(font.valid());
    // Thirty-two bits with no alpha channel, so every comparison below is on the colour alone.
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 800, 400, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_TRUE(surface);
    clear();
  }
  void TearDown() override {
    font = Font();
    surface.reset();
  }
  void clear() {
    SDL_FillRect(surface.get(), nullptr,
                 SDL_MapRGB(surface->format, kBackground.r, kBackground.g, kBackground.b));
  }
  // Wrap widths are taken from the font's own measurements, so the expected breaks hold whatever
  // the font's metrics are.
  int width(std::string_view s) const { return font.size(s).width; }
  // Where the ink of text lies inside its own rendered image.
  InkBox image_ink(std::string_view text) const {
    auto image = font.render(text, COLORS.BLACK);
    return alpha_box(image.get());
  }

  Font font;
  SurfacePtr surface;
};

// ---- wrap_text ----

TEST_F(DrawingHelpers, WrapOfNothingIsOneEmptyLine) {
  // None of these texts holds a word, and the result is still one empty line, never an empty
  // vector.
  for (const char* text : {"", "   ", " \t\n  \r\n", "\xe3\x80\x80"}) {
    EXPECT_EQ(wrap_text(text, font, 300), std::vector<std::string>{""}) << '"' << text << '"';
  }
}

TEST_F(DrawingHelpers, WrapJoinsRunsOfWhiteSpaceWithOneSpace) {
  EXPECT_EQ(wrap_text("  사과  \t배추\n두부  ", font, 1000),
            std::vector<std::string>{"사과 배추 두부"});
}

TEST_F(DrawingHelpers, WrapKeepsAnOverlongWordWholeOnItsOwnLine) {
  EXPECT_EQ(wrap_text("가나다라마바사아자차", font, 10),
            std::vector<std::string>{"가나다라마바사아자차"});
  // This width fits "사과 배추" exactly, so the long word breaks away from both of its neighbours
  // rather than sharing a line with either.
  const int narrow = width("사과 배추");
  EXPECT_EQ(wrap_text("사과 가나다라마바사아자차카타파하 배추", font, narrow),
            (std::vector<std::string>{"사과", "가나다라마바사아자차카타파하", "배추"}));
}

TEST_F(DrawingHelpers, WrapCountsAnExactFitAsFitting) {
  const int exact = width("사과 배추");
  EXPECT_EQ(wrap_text("사과 배추 두부", font, exact),
            (std::vector<std::string>{"사과 배추", "두부"}));
  // One pixel less than the exact width is enough to split the pair, which shows the comparison
  // keeps a line whose width equals the limit.
  EXPECT_EQ(wrap_text("사과 배추 두부", font, exact - 1),
            (std::vector<std::string>{"사과", "배추", "두부"}));
}

// ---- draw_wrapped_text ----

TEST_F(DrawingHelpers, WrappedBlockThatFitsIsCentredWithTheOddPixelBelow) {
  const int line = font.line_size();
  // Two lines with gap 8 make a block of 2 * line + 8; leave 7 spare pixels.
  const Rect rect{100, 50, 600, 2 * line + 8 + 7};
  const int narrow = width("사과 배추");
  const Rect narrow_rect{rect.x, rect.y, narrow, rect.height};
  draw_wrapped_text(surface.get(), "사과 배추 두부", font, COLORS.BLACK, narrow_rect);
  const InkBox first = image_ink("사과 배추");
  // Takes the bounds of every pixel that differs enough from the background, which covers both
  // drawn lines.
  const InkBox drawn = ink_box(surface.get(), Rect{0, 0, 800, 400}, differs_from(kBackground, 80));
  ASSERT_TRUE(drawn.any);
  // The first line's top sits 3 pixels down (7 / 2), not 4.
  EXPECT_NEAR(drawn.top, rect.y + 3 + first.top, 1);
  // Second line one line size plus the gap lower.
  const InkBox second = image_ink("두부");
  EXPECT_NEAR(drawn.bottom, rect.y + 3 + line + 8 + second.bottom, 1);
}

TEST_F(DrawingHelpers, WrappedBlockTallerThanItsRectStartsAtTheTopAndRunsBelow) {
  // Three lines plus their gaps are far taller than 20 pixels, so the block starts at the
  // rectangle's top instead of being centred above it.
  const Rect rect{100, 40, 60, 20};  // one word per line, three lines
  draw_wrapped_text(surface.get(), "사과 배추 두부", font, COLORS.BLACK, rect, 8);
  const InkBox drawn = ink_box(surface.get(), Rect{0, 0, 800, 400}, differs_from(kBackground, 80));
  ASSERT_TRUE(drawn.any);
  EXPECT_NEAR(drawn.top, rect.y + image_ink("사과").top, 1);
  EXPECT_GT(drawn.bottom, rect.bottom() + 2 * font.line_size());
  // For an overflowing block the computed top is clamped to rect.y.
  EXPECT_EQ(wrapped_block_top(rect, 3, font.line_size(), 8), rect.y);
}

TEST_F(DrawingHelpers, WrappedLinesAreCentredOrLeftAligned) {
  const Rect rect{100, 20, 600, 100};
  const InkBox image = image_ink("사과");
  const int image_w = width("사과");
  draw_wrapped_text(surface.get(), "사과", font, COLORS.BLACK, rect, 8, "center");
  InkBox drawn = ink_box(surface.get(), rect, differs_from(kBackground, 80));
  // For a centred line, the image's left edge is centerx minus half of the measured width, and the
  // ink sits image.left pixels further right.
  EXPECT_NEAR(drawn.left, rect.centerx() - image_w / 2 + image.left, 1);
  clear();
  draw_wrapped_text(surface.get(), "사과", font, COLORS.BLACK, rect, 8, "left");
  drawn = ink_box(surface.get(), rect, differs_from(kBackground, 80));
  EXPECT_NEAR(drawn.left, rect.x + image.left, 1);
}

TEST_F(DrawingHelpers, CachedAndUncachedDrawingGiveTheSamePixels) {
  TextCache cache(4);
  const Rect rect{50, 50, 200, 200};
  draw_wrapped_text(surface.get(), "사과 배추 두부 계란", font, COLORS.BLACK, rect);
  // Keeps a copy of the uncached result so that all three cached draws can be compared with it
  // byte for byte.
  SurfacePtr plain(SDL_ConvertSurface(surface.get(), surface->format, 0));
  clear();
  for (int i = 0; i < 3; ++i) {
    clear();
    draw_wrapped_text(surface.get(), "사과 배추 두부 계란", font, COLORS.BLACK, rect, 8, "center",
                      &cache);
  }
  // Compares pitch × height bytes, which takes in any row padding along with the pixels.
  EXPECT_EQ(std::memcmp(plain->pixels, surface->pixels,
                        static_cast<std::size_t>(surface->pitch) * surface->h),
            0);
  // Three draws of the same text must not render more entries than the cache's capacity of 4.
  EXPECT_LE(cache.rendered_count(), 4u);  // bounded
}

TEST(TextCacheMemory, KeepsTheMostRecentlyUsedWithinItsBound) {
  LruMap<int> map(2);
  int made = 0;
  // The counter returned for each key shows whether its value was made fresh (a new number) or
  // taken from the map (an earlier number).
  auto get = [&](const std::string& key) { return map.get_or_make(key, [&] { return ++made; }); };
  EXPECT_EQ(get("a"), 1);
  EXPECT_EQ(get("b"), 2);
  EXPECT_EQ(get("a"), 1);  // remembered, and now the most recent
  EXPECT_EQ(get("c"), 3);  // evicts "b", the least recently used
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(get("a"), 1);
  // "b" was evicted when "c" arrived, so it is made again, and this evicts "c", the least recently
  // used key at that point.
  EXPECT_EQ(get("b"), 4);  // made again
}

// ---- buttons and panels ----

TEST_F(DrawingHelpers, ButtonLabelWiderThanTheButtonOverflowsBothSidesEqually) {
  const Rect button{350, 100, 100, 80};
  const std::string label = "아주 긴 보기 글자입니다";
  const int label_w = width(label);
  // The label must be at least 40 pixels wider than the button, so its overflow on each side is
  // large enough to measure.
  ASSERT_GT(label_w, button.width + 40);
  draw_button(surface.get(), button, label, font, COLORS.WHITE, COLORS.PANEL_BORDER, COLORS.BLACK);
  // Ink of the label on the two sides, outside the button.
  const auto dark = [](Color c) { return channel_distance(c, COLORS.BLACK) < 60; };
  const InkBox drawn = ink_box(surface.get(), Rect{0, button.y, 800, button.height}, dark);
  ASSERT_TRUE(drawn.any);
  const InkBox image = image_ink(label);
  const int image_left = button.centerx() - label_w / 2;
  EXPECT_NEAR(drawn.left, image_left + image.left, 1);
  EXPECT_NEAR(drawn.right, image_left + image.right, 1);
  EXPECT_LT(drawn.left, button.left());
  EXPECT_GT(drawn.right, button.right());
  // The image's own margins aside, it stands out equally on both sides.
  EXPECT_LE(std::abs((button.left() - image_left) - (image_left + label_w - button.right())), 1);
}

struct PanelCase {
  const char* name;
  int radius;
  int border;
  bool as_button;
};

class PanelEdges : public DrawingHelpers, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelEdges, OutlineLiesInsideTheEdgeOverTheFillWithSmoothCorners) {
  const PanelCase c = GetParam();
  const Rect rect{100, 60, 300, 200};
  if (c.as_button) {
    // A button has no radius or border arguments, so this case checks that its outline matches
    // radius 18 and border 3.
    draw_button(surface.get(), rect, "", font, COLORS.WHITE, COLORS.PANEL_BORDER, COLORS.BLACK);
  } else if (c.radius == 20 && c.border == 2) {
    // Called without the last two arguments, so this case checks that the defaults produce a
    // radius of 20 and a border of 2.
    draw_panel(surface.get(), rect, COLORS.WHITE, COLORS.PANEL_BORDER);  // the defaults
  } else {
    draw_panel(surface.get(), rect, COLORS.WHITE, COLORS.PANEL_BORDER, c.radius, c.border);
  }
  SDL_Surface* s = surface.get();
  const int mid_x = rect.centerx();
  const int mid_y = rect.centery();
  // Straight edges: border rows/columns inside the rectangle, fill after them,
  // untouched background just outside.
  for (int k = 0; k < c.border; ++k) {
    EXPECT_EQ(pixel_at(s, mid_x, rect.top() + k), COLORS.PANEL_BORDER) << "top row " << k;
    EXPECT_EQ(pixel_at(s, mid_x, rect.bottom() - 1 - k), COLORS.PANEL_BORDER);
    EXPECT_EQ(pixel_at(s, rect.left() + k, mid_y), COLORS.PANEL_BORDER);
    EXPECT_EQ(pixel_at(s, rect.right() - 1 - k, mid_y), COLORS.PANEL_BORDER);
  }
  // The fill begins on the first pixel after the last border row or column, with no gap between
  // them.
  EXPECT_EQ(pixel_at(s, mid_x, rect.top() + c.border), COLORS.WHITE);
  EXPECT_EQ(pixel_at(s, rect.left() + c.border, mid_y), COLORS.WHITE);
  EXPECT_EQ(pixel_at(s, mid_x, rect.top() - 1), kBackground);
  EXPECT_EQ(pixel_at(s, rect.left() - 1, mid_y), kBackground);
  // The straight edge reaches exactly to the radius; the corner is cut.
  EXPECT_EQ(pixel_at(s, rect.left() + c.radius, rect.top()), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(s, rect.left(), rect.top()), kBackground);
  EXPECT_EQ(pixel_at(s, rect.right() - 1, rect.bottom() - 1), kBackground);
  // Anti-aliasing: along the corner's diagonal some pixel is neither the
  // background nor the border nor the fill.
  int partial = 0;
  // The pixels counted run along the corner's diagonal, from the outer corner towards the centre
  // of the rounding.
  for (int d = 0; d < c.radius; ++d) {
    const Color p = pixel_at(s, rect.left() + d, rect.top() + d);
    if (p != kBackground && p != COLORS.PANEL_BORDER && p != COLORS.WHITE) ++partial;
  }
  EXPECT_GE(partial, 1);
  // The four corners are mirror images.
  for (int j = 0; j < c.radius; ++j) {
    for (int i = 0; i < c.radius; ++i) {
      // ASSERT stops at the first mismatch rather than reporting up to radius² failures.
      const Color tl = pixel_at(s, rect.left() + i, rect.top() + j);
      ASSERT_EQ(pixel_at(s, rect.right() - 1 - i, rect.top() + j), tl);
      ASSERT_EQ(pixel_at(s, rect.left() + i, rect.bottom() - 1 - j), tl);
      ASSERT_EQ(pixel_at(s, rect.right() - 1 - i, rect.bottom() - 1 - j), tl);
    }
  }
}

// Each case's name becomes the test's suffix, so a failure names the panel kind.
INSTANTIATE_TEST_SUITE_P(
    RadiiAndWidths, PanelEdges,
    ::testing::Values(PanelCase{"defaults", 20, 2, false}, PanelCase{"button", 18, 3, true},
                      PanelCase{"board", 24, 2, false}, PanelCase{"toast", 14, 3, false},
                      PanelCase{"badge", 16, 2, false}, PanelCase{"ring_like", 18, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- get_grid_rects ----

struct GridCase {
  Rect area;
  int count;
  int columns;
  std::optional<int> item_height;
  int gap;
  std::vector<Rect> expected;
};

TEST(GridRects, LayOutRowByRowWithTruncatedSizes) {
  // Columns step by item width plus gap, for example 10 + 492 + 16 = 518. In the fourth case the
  // width is (10 − 2 × 16) / 3 = −22 / 3, which truncates to −7.
  const std::vector<GridCase> cases{
      // 5 items in 2 columns: 3 rows of (1000 - 16) / 2 = 492 by (500 - 32) / 3 = 156.
      {{10, 20, 1000, 500},
       5,
       2,
       std::nullopt,
       16,
       {{10, 20, 492, 156},
        {518, 20, 492, 156},
        {10, 192, 492, 156},
        {518, 192, 492, 156},
        {10, 364, 492, 156}}},
      // A given item height wins; the gap is the caller's.
      {{0, 0, 300, 50}, 3, 3, 40, 0, {{0, 0, 100, 40}, {100, 0, 100, 40}, {200, 0, 100, 40}}},
      // No items: one row is assumed, nothing is returned.
      {{0, 0, 300, 300}, 0, 2, std::nullopt, 16, {}},
      // Sizes truncate toward zero, also below zero.
      {{0, 0, 10, 10}, 1, 3, std::nullopt, 16, {{0, 0, -7, 10}}},
      // 7 / 3 rounds up to 3 rows: (301 - 20) / 3 = 93 high.
      {{0, 0, 301, 301},
       7,
       3,
       std::nullopt,
       10,
       {{0, 0, 93, 93},
        {103, 0, 93, 93},
        {206, 0, 93, 93},
        {0, 103, 93, 93},
        {103, 103, 93, 93},
        {206, 103, 93, 93},
        {0, 206, 93, 93}}},
  };
  for (const GridCase& c : cases) {
    EXPECT_EQ(get_grid_rects(c.area, c.count, c.columns, c.item_height, c.gap), c.expected)
        << c.count << " items in " << c.columns << " columns";
  }
}

TEST(GridRects, NoColumnsCountAsOneInsteadOfDividingByZero) {
  // Zero columns are treated as one, giving 2 rows of (100 − 10) / 2 = 45 pixels each, with the
  // second row at 45 + 10 = 55.
  EXPECT_EQ(get_grid_rects({0, 0, 100, 100}, 2, 0, std::nullopt, 10),
            (std::vector<Rect>{{0, 0, 100, 45}, {0, 55, 100, 45}}));
}

}  // namespace
}  // namespace nuriham
