/*
 * Chooses where keyboard focus moves among button rectangles by comparing their centres, and draws
 * the focus ring. move_rect_focus scores candidates with direction_matches, primary_delta and
 * secondary_delta. draw_rect_focus records a rounded outline into a Frame, and its surface
 * overload rasterises such a frame at once.
 */
#include "render/keyboard_nav.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "render/surface_draw.h"

namespace nuriham {

ScreenPos rect_center(const Rect& r) { return r.center(); }

namespace {

bool horizontal(Direction d) { return d == Direction::left || d == Direction::right; }

}  // namespace

bool direction_matches(Direction direction, int dx, int dy) {
  switch (direction) {
    case Direction::left:
      return dx < 0;
    case Direction::right:
      return dx > 0;
    case Direction::up:
      return dy < 0;
    case Direction::down:
      return dy > 0;
  }
  return false;
}

int primary_delta(Direction direction, int dx, int dy) {
  switch (direction) {
    case Direction::left:
      return -dx;
    case Direction::right:
      return dx;
    case Direction::up:
      return -dy;
    case Direction::down:
      return dy;
  }
  // Reached only for a value outside the four directions.
  return dy;
}

int secondary_delta(Direction direction, int dx, int dy) {
  return horizontal(direction) ? std::abs(dy) : std::abs(dx);
}

int move_rect_focus(const std::vector<Rect>& rects, std::optional<int> current_index,
                    Direction direction) {
  const int n = static_cast<int>(rects.size());
  if (n == 0) return 0;
  int current = current_index.value_or(0);
  if (current < 0 || current >= n) current = 0;
  const ScreenPos c = rect_center(rects[current]);

  using Score = std::tuple<int, int, double, int>;
  std::optional<Score> best;
  for (int i = 0; i < n; ++i) {
    if (i == current) continue;
    const ScreenPos p = rect_center(rects[i]);
    const int dx = p.x - c.x;
    const int dy = p.y - c.y;
    if (!direction_matches(direction, dx, dy)) continue;
    // Tuples compare member by member: nearest along the direction first, then least off the axis,
    // then straight-line distance, then the lower index. From (100, 100) going right, (150, 180)
    // scores (50, 80, …) and beats (200, 100) at (100, 0, …), because distance along the axis
    // counts first.
    const Score score{primary_delta(direction, dx, dy), secondary_delta(direction, dx, dy),
                      std::hypot(static_cast<double>(dx), static_cast<double>(dy)), i};
    if (!best || score < *best) best = score;
  }
  if (best) return std::get<3>(*best);

  // Nothing lies that way: stay in the extreme column or row, nearest across the axis.
  auto along = [&](const ScreenPos& p) { return horizontal(direction) ? p.x : p.y; };
  auto across = [&](const ScreenPos& p) { return horizontal(direction) ? p.y : p.x; };
  const bool towards_max = direction == Direction::right || direction == Direction::down;
  // With nothing strictly that way, the current centre is already at the extreme along the axis.
  // It is therefore in the extreme column or row at distance 0, and it stays focused unless an
  // earlier rect shares its centre.
  int extreme = along(rect_center(rects[0]));
  for (const auto& r : rects) {
    const int v = along(rect_center(r));
    extreme = towards_max ? std::max(extreme, v) : std::min(extreme, v);
  }
  int result = current;
  int closest = std::numeric_limits<int>::max();
  for (int i = 0; i < n; ++i) {
    const ScreenPos p = rect_center(rects[i]);
    if (along(p) != extreme) continue;
    const int d = std::abs(across(p) - across(c));
    if (d < closest) {
      closest = d;
      result = i;
    }
  }
  return result;
}

void draw_rect_focus(Frame& frame, const Rect& rect, Color color, int padding, int width,
                     int radius) {
  const Rect ring = rect.inflate(2 * padding, 2 * padding);
  // The corner is never below 8, even for a small ring. For radius 18 and a 40x20 ring, min(18,
  // 20, 10) gives 10.
  const int corner = std::max(8, std::min({radius, ring.width / 2, ring.height / 2}));
  frame.rounded_outline(ring, color, corner, width);
}

void draw_rect_focus(SDL_Surface* screen, const Rect& rect, Color color, int padding, int width,
                     int radius) {
  if (screen == nullptr) return;
  // A temporary frame the size of the screen, holding only the ring command, rasterised whole.
  Frame frame(screen->w, screen->h);
  draw_rect_focus(frame, rect, color, padding, width, radius);
  rasterise(frame, screen);
}

}  // namespace nuriham
