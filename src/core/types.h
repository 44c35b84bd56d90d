// Shared value types of the game: rectangles and positions in screen pixels,
// colours, and the level info record.
#pragma once

#include <cstdint>
#include <string_view>

namespace nuriham {

// Integer division rounding towards minus infinity.
constexpr int floor_div(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

struct ScreenPos {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPos&, const ScreenPos&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  constexpr int left() const { return x; }
  constexpr int top() const { return y; }
  constexpr int right() const { return x + width; }
  constexpr int bottom() const { return y + height; }
  constexpr int centerx() const { return x + floor_div(width, 2); }
  constexpr int centery() const { return y + floor_div(height, 2); }
  constexpr ScreenPos center() const { return {centerx(), centery()}; }

  // Grown (or, with negative amounts, shrunk) about the centre.
  constexpr Rect inflate(int dx, int dy) const {
    return {x - floor_div(dx, 2), y - floor_div(dy, 2), width + dx, height + dy};
  }
  constexpr bool contains(int px, int py) const {
    return left() <= px && px < right() && top() <= py && py < bottom();
  }

  // Placement of an image of size w x h by one of its anchor points.
  static constexpr Rect centered_at(int cx, int cy, int w, int h) {
    return {cx - floor_div(w, 2), cy - floor_div(h, 2), w, h};
  }
  static constexpr Rect midtop_at(int cx, int top, int w, int h) {
    return {cx - floor_div(w, 2), top, w, h};
  }
  static constexpr Rect topright_at(int right, int top, int w, int h) {
    return {right - w, top, w, h};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

struct ColorRGBA {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
};

// What the level manager reports about the level under way; level and
// question are counted from 1.
struct LevelInfo {
  int level = 1;
  int question = 1;
  int total_questions = 0;
  int score = 0;
  friend bool operator==(const LevelInfo&, const LevelInfo&) = default;
};

}  // namespace nuriham
