#include "render/ui.h"

#include "platform/platform_utils.h"

namespace nuriham {

UIRenderer::UIRenderer(std::function<SDL_Surface*()> screen_source, const LanguageManager& lang_,
                       const Settings& settings_)
    : screen(std::move(screen_source)), lang(lang_), settings(settings_) {
  font_large = load_ui_font(settings.FONT_SIZE_LARGE);
  font_medium = load_ui_font(settings.FONT_SIZE_MEDIUM);
  font_small = load_ui_font(settings.FONT_SIZE_SMALL);
  large_line = font_large.line_size();
  medium_line = font_medium.line_size();
  small_line = font_small.line_size();
  ops.draw_menu = [this] { menu_impl(); };
  ops.draw_license = [this](int offset) { license_impl(offset); };
  ops.draw_feedback = [this](const std::string& t, Color c) { feedback_impl(t, c); };
  ops.draw_level_complete = [this](const Lines& l, bool last) { level_complete_impl(l, last); };
  ops.draw_game_complete = [this](const Lines& l) { game_complete_impl(l); };
  ops.draw_top_bar = [this](const Lines& l, const std::optional<std::string>& c,
                            const std::optional<Lines>& r) { top_bar_impl(l, c, r); };
}

Rect UIRenderer::_center_text(const Font& font, std::string_view text, int center_y, Color color) {
  auto image = font.render(text, color);
  if (!image) return Rect{settings.SCREEN_WIDTH / 2, center_y, 0, 0};
  SDL_Rect dst{settings.SCREEN_WIDTH / 2 - image->w / 2, center_y - image->h / 2, image->w,
               image->h};
  SDL_BlitSurface(image.get(), nullptr, screen(), &dst);
  return Rect{settings.SCREEN_WIDTH / 2 - image->w / 2, center_y - image->h / 2, image->w,
              image->h};
}

// Plain first drawing; the full screens come with the drawing helpers.
void UIRenderer::menu_impl() {
  _center_text(font_large, lang.get_title(), 90 + large_line / 2, COLORS.BLACK);
}
void UIRenderer::license_impl(int) {
  _center_text(font_large, lang.get_text("license_title"), 30 + large_line / 2, COLORS.BLACK);
}
void UIRenderer::feedback_impl(const std::string& text, Color color) {
  _center_text(font_medium, text, settings.SCREEN_HEIGHT - medium_line / 2 - 24, color);
}
void UIRenderer::level_complete_impl(const Lines& lines, bool is_last_level) {
  _draw_overlay_summary(lang.get_text("complete"), COLORS.SUCCESS, lines,
                        is_last_level ? "press_space" : "next_level");
}
void UIRenderer::game_complete_impl(const Lines& lines) {
  _draw_overlay_summary(lang.get_text("all_complete"), COLORS.SUCCESS, lines, "menu");
}
void UIRenderer::top_bar_impl(const Lines&, const std::optional<std::string>&,
                              const std::optional<Lines>&) {}
void UIRenderer::_draw_overlay_summary(std::string_view title, Color title_color,
                                       const Lines& lines, std::string_view) {
  int y = settings.SCREEN_HEIGHT / 2;
  _center_text(font_large, title, y, title_color);
  for (const auto& line : lines) {
    y += medium_line + 12;
    _center_text(font_medium, line, y, COLORS.BLACK);
  }
}

}  // namespace nuriham
