// The screen renderer: start menu, heads-up bar, answer toast, level and
// final summaries, and the scrolling guide screen. It owns the three fonts
// that the play screens borrow.
//
// The six drawing operations go through replaceable slots (`ops`): the
// browser build swaps them for operations that record what the page is to
// show instead of drawing it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"
#include "core/settings.h"
#include "core/types.h"
#include "platform/fonts.h"
#include "platform/sdl_handles.h"
#include "render/text_cache.h"

namespace nuriham {

// Geometry of the renderer's screens, from the measured line sizes L, M and S
// of the large, medium and small fonts (pure, so it can be checked without
// pixels).

// Rows of the heads-up bar: the longer of the two line lists, at least 1.
int top_bar_rows(std::size_t left_count, std::optional<std::size_t> right_count);
int top_bar_height(int rows, int medium_line, int small_line);
// Whether a centre line this wide in the medium font is drawn in the small one.
bool top_bar_center_uses_small(int medium_width, int screen_width);

struct MenuLayout {
  int gap = 0;
  int title_y = 0;  // centre y of each element
  int subtitle_y = 0;
  int hint_y = 0;
  int controls_y = 0;
  int start_y = 0;
  int badge_y = 0;
};
MenuLayout menu_layout(int screen_height, int large_line, int medium_line, int small_line);

struct SummaryLayout {
  int title_y = 0;  // centre y of each element
  std::vector<int> line_ys;
  int footer_y = 0;
};
SummaryLayout summary_layout(int screen_height, int large_line, int medium_line, int small_line,
                             int line_count);

// The guide text as display lines: blank lines kept, lines that fit kept as
// they are, longer ones wrapped at single spaces with a two-space hanging
// indent when they start with "-".
using TextWidth = std::function<int(std::string_view)>;
std::vector<std::string> license_display_lines(std::string_view text, const TextWidth& width_of,
                                               int wrap_width);
std::vector<std::string> license_display_lines(std::string_view text, const Font& font,
                                               int wrap_width);

// The display lines drawn at a scroll offset and the top y of each.
struct GuideLine {
  std::size_t index = 0;
  int y = 0;
  friend bool operator==(const GuideLine&, const GuideLine&) = default;
};
std::vector<GuideLine> license_visible_lines(std::size_t line_count, int band_top,
                                             int band_bottom_limit, int line_step,
                                             int scroll_offset);

class UIRenderer {
 public:
  using Lines = std::vector<std::string>;

  struct Operations {
    std::function<void()> draw_menu;
    std::function<void(int scroll_offset)> draw_license;
    std::function<void(const std::string& text, Color color)> draw_feedback;
    std::function<void(const Lines& summary_lines, bool is_last_level)> draw_level_complete;
    std::function<void(const Lines& summary_lines)> draw_game_complete;
    std::function<void(const Lines& left_lines, const std::optional<std::string>& center_line,
                       const std::optional<Lines>& right_lines)>
        draw_top_bar;
  };

  // screen_source gives the window's current frame image.
  UIRenderer(std::function<SDL_Surface*()> screen_source, const LanguageManager& lang,
             const Settings& settings);

  std::function<SDL_Surface*()> screen;
  const LanguageManager& lang;
  Settings settings;
  Font font_large;
  Font font_medium;
  Font font_small;
  int large_line = 0;
  int medium_line = 0;
  int small_line = 0;

  // The substitutable operations; they start as this renderer's own drawing.
  Operations ops;

  void draw_menu() { ops.draw_menu(); }
  void draw_license(int scroll_offset = 0) { ops.draw_license(scroll_offset); }
  void draw_feedback(const std::string& text, Color color) { ops.draw_feedback(text, color); }
  void draw_level_complete(const Lines& lines, bool is_last_level) {
    ops.draw_level_complete(lines, is_last_level);
  }
  void draw_game_complete(const Lines& lines) { ops.draw_game_complete(lines); }
  void draw_top_bar(const Lines& left, const std::optional<std::string>& center = std::nullopt,
                    const std::optional<Lines>& right = std::nullopt) {
    ops.draw_top_bar(left, center, right);
  }

  // The renderer's own drawing of the six operations.
  void menu_impl();
  void license_impl(int scroll_offset);
  void feedback_impl(const std::string& text, Color color);
  void level_complete_impl(const Lines& lines, bool is_last_level);
  void game_complete_impl(const Lines& lines);
  void top_bar_impl(const Lines& left, const std::optional<std::string>& center,
                    const std::optional<Lines>& right);

  Rect _center_text(const Font& font, std::string_view text, int center_y, Color color);
  void _draw_overlay_summary(std::string_view title, Color title_color, const Lines& lines,
                             std::string_view footer_key);

  // Rendered texts and wrapped lines of this renderer's fonts (and of fonts
  // that live as long as it, such as the engine's study fonts).
  TextCache text_cache{512};

  // Top of the guide's text band, below the title as it renders.
  int license_band_top() const;
};

}  // namespace nuriham
