// Large-type drawing primitives of the play screens: panels (rounded
// rectangles filled, then outlined), buttons with one centred label, greedy
// word wrapping by rendered width, wrapped text blocks, and a grid layout.
//
// Each operation records into a described frame (render/frame.h); the
// SDL_Surface overloads draw the same at once. The operations keep nothing
// between calls. Callers that draw every frame
// may pass a TextCache so that unchanged texts are not rendered or wrapped
// again; the pixels are the same with or without it.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/fonts.h"
#include "render/frame.h"
#include "render/text_cache.h"

namespace nuriham {

void draw_panel(Frame& frame, const Rect& rect, Color fill_color, Color border_color,
                int radius = 20, int border_width = 2);
void draw_panel(SDL_Surface* screen, const Rect& rect, Color fill_color, Color border_color,
                int radius = 20, int border_width = 2);

// A panel of radius 18 and border 3 with label centred on it as one line; a
// label wider than the button overflows both sides equally.
void draw_button(Frame& frame, const Rect& rect, std::string_view label, const Font& font,
                 Color fill_color, Color border_color, Color text_color,
                 TextCache* cache = nullptr);
// The label alone, as draw_button centres it.
void draw_button_label(Frame& frame, const Rect& rect, std::string_view label, const Font& font,
                       Color text_color, TextCache* cache = nullptr);
void draw_button(SDL_Surface* screen, const Rect& rect, std::string_view label, const Font& font,
                 Color fill_color, Color border_color, Color text_color,
                 TextCache* cache = nullptr);

// Greedy wrap at white space by rendered width; never empty. A word wider
// than max_width stands alone on its line, whole.
std::vector<std::string> wrap_text(std::string_view text, const Font& font, int max_width);

// The wrapped lines of text centred vertically in rect (or from its top when
// taller), each line centred on rect's centre x, or at its left edge with
// align "left". Lines advance by the font's line size plus line_gap.
void draw_wrapped_text(Frame& frame, std::string_view text, const Font& font, Color color,
                       const Rect& rect, int line_gap = 8, std::string_view align = "center",
                       TextCache* cache = nullptr);
void draw_wrapped_text(SDL_Surface* screen, std::string_view text, const Font& font, Color color,
                       const Rect& rect, int line_gap = 8, std::string_view align = "center",
                       TextCache* cache = nullptr);

// Top of the first line of a block of line_count lines in rect.
int wrapped_block_top(const Rect& rect, int line_count, int line_size, int line_gap);

std::vector<Rect> get_grid_rects(const Rect& area_rect, int count, int columns,
                                 std::optional<int> item_height = std::nullopt, int gap = 16);

// Renders text (through cache when given) and draws it alpha-blended with its
// top-left corner at (x, y); returns the rectangle it occupies (0 x 0 for an
// empty text).
Rect draw_text_at(Frame& frame, std::string_view text, const Font& font, Color color, int x, int y,
                  TextCache* cache = nullptr);
Rect draw_text_at(SDL_Surface* screen, std::string_view text, const Font& font, Color color, int x,
                  int y, TextCache* cache = nullptr);

// The rendered image of text, through cache when given.
TextImage render_text(std::string_view text, const Font& font, Color color,
                      TextCache* cache = nullptr);

}  // namespace nuriham
