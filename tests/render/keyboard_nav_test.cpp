/*
 * Tests move_rect_focus, which takes rectangles, the focused index or none, and a direction, and
 * returns the index to focus next. The cases cover a 2 x 2 answer grid, bad or absent indices,
 * empty and single lists, tie-breaking, uneven and single columns, and coincident rectangles.
 */
#include "render/keyboard_nav.h"

#include <gtest/gtest.h>

namespace nuriham {
namespace {

// The 2 x 2 answer grid of a 1440 x 900 window.
const std::vector<Rect> kGrid{
    {160, 436, 548, 126}, {732, 436, 548, 126}, {160, 586, 548, 126}, {732, 586, 548, 126}};

// from is the focused index, and to is the index expected after one press of direction.
struct Move {
  int from;
  Direction direction;
  int to;
};

class GridFocus : public ::testing::TestWithParam<Move> {};

TEST_P(GridFocus, MovesWithinTheGrid) {
  const Move m = GetParam();
  EXPECT_EQ(move_rect_focus(kGrid, m.from, m.direction), m.to);
}

// All sixteen moves on the grid: at an edge the focus stays where it is, and a move never goes
// diagonally.
INSTANTIATE_TEST_SUITE_P(EveryDirectionFromEveryButton, GridFocus,
                         ::testing::Values(Move{0, Direction::left, 0},
                                           Move{0, Direction::right, 1}, Move{0, Direction::up, 0},
                                           Move{0, Direction::down, 2}, Move{1, Direction::left, 0},
                                           Move{1, Direction::right, 1}, Move{1, Direction::up, 1},
                                           Move{1, Direction::down, 3}, Move{2, Direction::left, 2},
                                           Move{2, Direction::right, 3}, Move{2, Direction::up, 0},
                                           Move{2, Direction::down, 2}, Move{3, Direction::left, 2},
                                           Move{3, Direction::right, 3}, Move{3, Direction::up, 1},
                                           Move{3, Direction::down, 3}));

// Indices 7, 4, -1 and none all behave as 0: right gives 1, down gives 2, and left stays on 0.
TEST(FocusMove, OutOfRangeOrAbsentIndexCountsAsZero) {
  EXPECT_EQ(move_rect_focus(kGrid, 7, Direction::right), 1);
  EXPECT_EQ(move_rect_focus(kGrid, -1, Direction::down), 2);
  EXPECT_EQ(move_rect_focus(kGrid, std::nullopt, Direction::down), 2);
  EXPECT_EQ(move_rect_focus(kGrid, 4, Direction::left), 0);
}

// With no rectangles the answer is still 0, which indexes nothing; a single rectangle keeps the
// focus.
TEST(FocusMove, EmptyAndSingle) {
  for (const Direction k : {Direction::left, Direction::right, Direction::up, Direction::down}) {
    EXPECT_EQ(move_rect_focus({}, 3, k), 0);
    EXPECT_EQ(move_rect_focus({}, std::nullopt, k), 0);
    EXPECT_EQ(move_rect_focus({{10, 10, 50, 50}}, 0, k), 0);
  }
}

TEST(FocusMove, ScoreOrderDecidesTies) {
  // Centres (500, 500) current, (600, 400) index 1 and (600, 600) index 2:
  // equal primary and secondary, the lower index wins.
  const std::vector<Rect> r{{450, 450, 100, 100}, {550, 350, 100, 100}, {550, 550, 100, 100}};
  EXPECT_EQ(move_rect_focus(r, 0, Direction::right), 1);
  // The nearest column beats a better-aligned but farther one.
  const std::vector<Rect> cols{{0, 0, 100, 100}, {150, 300, 100, 100}, {400, 0, 100, 100}};
  // Centres are (50, 50), (200, 350) and (450, 50). Moving right, index 1 is 150 away against 400
  // for index 2, so the distance along the move outweighs its 300 offset across it.
  EXPECT_EQ(move_rect_focus(cols, 0, Direction::right), 1);
}

TEST(FocusMove, ThreeButtonsInTwoColumns) {
  const std::vector<Rect> r{{160, 436, 548, 126}, {732, 436, 548, 126}, {160, 586, 548, 126}};
  EXPECT_EQ(move_rect_focus(r, 2, Direction::right), 1);  // up and to the right counts as right
  EXPECT_EQ(move_rect_focus(r, 1, Direction::down), 2);
  // Nothing lies left of or below index 2, so it keeps the focus.
  EXPECT_EQ(move_rect_focus(r, 2, Direction::left), 2);
  EXPECT_EQ(move_rect_focus(r, 2, Direction::down), 2);
}

// Moving along the column steps one button and stops at the ends; sideways moves find nothing.
TEST(FocusMove, OneColumnDoesNotWrap) {
  const std::vector<Rect> r{
      {0, 0, 100, 50}, {0, 60, 100, 50}, {0, 120, 100, 50}, {0, 180, 100, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(move_rect_focus(r, i, Direction::left), i);
    EXPECT_EQ(move_rect_focus(r, i, Direction::right), i);
    EXPECT_EQ(move_rect_focus(r, i, Direction::up), std::max(0, i - 1));
    EXPECT_EQ(move_rect_focus(r, i, Direction::down), std::min(3, i + 1));
  }
}

// Equal centres: from index 1 the move goes to 0, and from 0 the focus stays on 0.
TEST(FocusMove, SameCentreLowerIndexTakesTheFocus) {
  const std::vector<Rect> r{{0, 0, 100, 100}, {0, 0, 100, 100}};
  EXPECT_EQ(move_rect_focus(r, 1, Direction::left), 0);
  EXPECT_EQ(move_rect_focus(r, 0, Direction::left), 0);
}

}  // namespace
}  // namespace nuriham
