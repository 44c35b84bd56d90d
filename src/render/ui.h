// The screen renderer: start menu, heads-up bar, answer toast, level and
// final summaries, and the scrolling guide screen. It owns the three fonts
// that the play screens borrow.
//
// The six drawing operations go through replaceable slots (`ops`): the
// browser build swaps them for operations that record what the page is to
// show instead of drawing it.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/constants.h"
#include "content/language.h"
#include "engine/types.h"
#include "platform/font.h"

namespace nuriham {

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
};

}  // namespace nuriham
