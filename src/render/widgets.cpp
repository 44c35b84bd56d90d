/*
 * Draws panels, buttons, single texts and wrapped text blocks by recording commands into a Frame,
 * and lays out grids of rectangles. Text goes through render_text, which uses the TextCache when
 * one is given and renders directly otherwise. wrap_text splits on white space with split_words
 * and fills lines greedily by measured width. draw_wrapped_text then places those lines from
 * wrapped_block_top down. Each SDL_Surface overload records the Frame version's commands into a
 * fresh frame of the surface's size and rasterises it at once.
 */
#include "render/widgets.h"

#include <algorithm>

#include "render/surface_draw.h"

namespace nuriham {
namespace {

// Length in bytes of the white-space character at text[i], or 0. Besides
// ASCII white space this knows the Unicode spaces a pasted text may carry
// (no-break, en/em, ideographic and the like).
std::size_t space_length(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  // The single-byte cases are the space, the control range from tab to carriage return, and 0x1c
  // to 0x1f.
  if (c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1c && c <= 0x1f)) return 1;
  // No multi-byte sequence checked below starts with a lead byte under 0xc2, so such bytes are not
  // white space.
  if (c < 0xc2) return 0;
  auto byte = [&](std::size_t k) -> unsigned {
    // Reads past the end give 0, so a sequence cut off at the end of text matches nothing and is
    // not read out of bounds.
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
  };
  if (c == 0xc2 && (byte(1) == 0x85 || byte(1) == 0xa0)) return 2;
  if (c == 0xe1 && byte(1) == 0x9a && byte(2) == 0x80) return 3;  // U+1680
  if (c == 0xe2 && byte(1) == 0x80) {
    const unsigned b2 = byte(2);
    if (b2 <= 0x8a || b2 == 0xa8 || b2 == 0xa9 || b2 == 0xaf)
      return 3;  // U+2000-200A, 2028/9, 202F
  }
  if (c == 0xe2 && byte(1) == 0x81 && byte(2) == 0x9f) return 3;  // U+205F
  if (c == 0xe3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // U+3000
  return 0;
}

// Runs of white space of any kind and length separate words and never yield an empty word; leading
// and trailing space is dropped, so "  ab  c " gives "ab" and "c".
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = space_length(text, i);
    if (n > 0) {
      i += n;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && (n = space_length(text, i)) == 0) ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

TextImage render_text(std::string_view text, const Font& font, Color color, TextCache* cache) {
  // With a cache the cache does the rendering, so repeated calls with unchanged arguments can
  // reuse its result.
  if (cache != nullptr) return cache->render(font, text, color);
  return AlphaImage::from(font.render(text, color));
}

Rect draw_text_at(Frame& frame, std::string_view text, const Font& font, Color color, int x, int y,
                  TextCache* cache) {
  const TextImage image = render_text(text, font, color, cache);
  // An empty image draws nothing and gives a zero-sized rectangle still anchored at (x, y).
  if (!image) return Rect{x, y, 0, 0};
  frame.text(image, x, y);
  return Rect{x, y, image->w, image->h};
}

void draw_panel(Frame& frame, const Rect& rect, Color fill_color, Color border_color, int radius,
                int border_width) {
  // Under an outline of two pixels or more the fill stops one pixel short of
  // the edge: hidden by the line, it keeps the line's anti-aliased rim
  // blending with what lies beneath rather than with the fill.
  if (border_width >= 2) {
    frame.rounded_fill(rect.inflate(-2, -2), fill_color, radius - 1);
  } else {
    frame.rounded_fill(rect, fill_color, radius);
  }
  frame.rounded_outline(rect, border_color, radius, border_width);
}

void draw_button(Frame& frame, const Rect& rect, std::string_view label, const Font& font,
                 Color fill_color, Color border_color, Color text_color, TextCache* cache) {
  draw_panel(frame, rect, fill_color, border_color, 18, 3);
  // The label is drawn after the panel so it lies on top of the fill and outline.
  draw_button_label(frame, rect, label, font, text_color, cache);
}

void draw_button_label(Frame& frame, const Rect& rect, std::string_view label, const Font& font,
                       Color text_color, TextCache* cache) {
  const TextImage image = render_text(label, font, text_color, cache);
  if (!image) return;
  const Rect at = Rect::centered_at(rect.centerx(), rect.centery(), image->w, image->h);
  frame.text(image, at.x, at.y);
}

std::vector<std::string> wrap_text(std::string_view text, const Font& font, int max_width) {
  const std::vector<std::string_view> words = split_words(text);
  // Empty or all-space text still gives one empty line, so callers always get at least one line.
  if (words.empty()) return {std::string()};
  std::vector<std::string> lines;
  std::string current(words.front());
  for (std::size_t i = 1; i < words.size(); ++i) {
    // Words are rejoined with one ASCII space, so original spacing and line breaks are not kept.
    // The whole candidate line is measured rather than summing word widths.
    std::string candidate = current;
    candidate.push_back(' ');
    candidate.append(words[i]);
    if (font.size(candidate).width <= max_width) {
      current = std::move(candidate);
    } else {
      lines.push_back(std::move(current));
      // A word that does not fit starts a new line even if it alone exceeds max_width. With
      // max_width 100, if "a b" measures 90 and "a b c" 120, the result is "a b" and "c".
      current = std::string(words[i]);
    }
  }
  lines.push_back(std::move(current));
  return lines;
}

int wrapped_block_top(const Rect& rect, int line_count, int line_size, int line_gap) {
  // n lines have n-1 gaps between them: 3 lines of size 20 with gap 8 give 3 * 28 - 8 = 76.
  const int block_height = line_count * (line_size + line_gap) - line_gap;
  // In a rect 100 tall that 76 leaves 24, giving top + 12. A block taller than rect gives a
  // negative offset, which is clamped to 0.
  return rect.top() + std::max(0, floor_div(rect.height - block_height, 2));
}

void draw_wrapped_text(Frame& frame, std::string_view text, const Font& font, Color color,
                       const Rect& rect, int line_gap, std::string_view align, TextCache* cache) {
  // fresh is filled only without a cache; lines then refers either to the cache's result for this
  // font, text and width or to fresh.
  const std::vector<std::string> fresh =
      cache != nullptr ? std::vector<std::string>() : wrap_text(text, font, rect.width);
  const std::vector<std::string>& lines =
      cache != nullptr ? cache->lines(font, "wrap", text, rect.width,
                                      [&] { return wrap_text(text, font, rect.width); })
                       : fresh;
  const int line_height = font.line_size() + line_gap;
  int y = wrapped_block_top(rect, static_cast<int>(lines.size()), font.line_size(), line_gap);
  for (const std::string& line : lines) {
    const TextImage image = render_text(line, font, color, cache);
    if (image) {
      // Any align other than "left" centres the line. With centerx 200 and image width 51, x = 200
      // - 25 = 175.
      const int x = align == "left" ? rect.left() : rect.centerx() - floor_div(image->w, 2);
      frame.text(image, x, y);
    }
    // y advances even for a line with no image, so empty lines keep their place in the block.
    y += line_height;
  }
}

// ---- the same, drawn straight onto a surface ----

namespace {

template <class Record>
void onto(SDL_Surface* screen, Record record) {
  // A null surface draws nothing; callers' results keep their initial values.
  if (screen == nullptr) return;
  // The frame covers the whole surface, and all of it is rasterised after recording.
  Frame frame(screen->w, screen->h);
  record(frame);
  rasterise(frame, screen);
}

}  // namespace

Rect draw_text_at(SDL_Surface* screen, std::string_view text, const Font& font, Color color, int x,
                  int y, TextCache* cache) {
  Rect at{x, y, 0, 0};
  // at starts as the zero rect at (x, y), which is returned when screen is null.
  onto(screen, [&](Frame& f) { at = draw_text_at(f, text, font, color, x, y, cache); });
  return at;
}

void draw_panel(SDL_Surface* screen, const Rect& rect, Color fill_color, Color border_color,
                int radius, int border_width) {
  onto(screen,
       [&](Frame& f) { draw_panel(f, rect, fill_color, border_color, radius, border_width); });
}

void draw_button(SDL_Surface* screen, const Rect& rect, std::string_view label, const Font& font,
                 Color fill_color, Color border_color, Color text_color, TextCache* cache) {
  onto(screen, [&](Frame& f) {
    draw_button(f, rect, label, font, fill_color, border_color, text_color, cache);
  });
}

void draw_wrapped_text(SDL_Surface* screen, std::string_view text, const Font& font, Color color,
                       const Rect& rect, int line_gap, std::string_view align, TextCache* cache) {
  onto(screen,
       [&](Frame& f) { draw_wrapped_text(f, text, font, color, rect, line_gap, align, cache); });
}

std::vector<Rect> get_grid_rects(const Rect& area_rect, int count, int columns,
                                 std::optional<int> item_height, int gap) {
  // A grid needs at least one column; fewer would divide by zero.
  columns = std::max(1, columns);
  // rows is the ceiling of count / columns and is at least 1, so the height division below never
  // divides by zero. For example, 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = std::max(1, count > 0 ? (count + columns - 1) / columns : 0);
  // Integer division leaves leftover pixels at the right: width 400, gap 16 and 3 columns give 368
  // / 3 = 122.
  const int width = (area_rect.width - gap * (columns - 1)) / columns;
  const int height = item_height ? *item_height : (area_rect.height - gap * (rows - 1)) / rows;
  std::vector<Rect> rects;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const int column = i % columns;
    // Items fill rows left to right. Item 4 of 3 columns is row 1, column 1, at left + 138 with
    // the widths above.
    rects.push_back(Rect{area_rect.left() + column * (width + gap),
                         area_rect.top() + row * (height + gap), width, height});
  }
  return rects;
}

}  // namespace nuriham
