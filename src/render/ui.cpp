/*
 * Computes each screen's geometry as pure integer functions of the measured line sizes, and wraps
 * the guide text into display lines. UIRenderer then records panels and texts into the frame that
 * frame() returns, placing them with those functions and the line sizes it measured once in its
 * constructor. Every text goes through text_cache, so an unchanged screen reuses its images. The
 * wrapped guide lines are also cached, under font, width, kind and text.
 */
#include "render/ui.h"

#include <algorithm>

#include "platform/fonts.h"
#include "render/surface_draw.h"
#include "render/widgets.h"

namespace nuriham {

// ---- geometry ----

int top_bar_rows(std::size_t left_count, std::optional<std::size_t> right_count) {
  // The initializer-list max includes 1, so a bar with no lines still has one row. For example,
  // left 3 and no right list give 3, and two empty lists give 1.
  return static_cast<int>(std::max<std::size_t>({left_count, right_count.value_or(0), 1}));
}

int top_bar_height(int rows, int medium_line, int small_line) {
  // Takes the taller of room for a medium centre line (plus 34) and the small rows. For example,
  // medium 30, small 20 and 3 rows give max(64, 26 * 3 + 26) = 104.
  return std::max(medium_line + 34, (small_line + 6) * rows + 26);
}

TopBarLayout top_bar_layout(int rows, int medium_line, int small_line, int small_size) {
  constexpr int kTop = 16;
  // The vertical space from the bar's top at 16 down to TOP_BAR_GAP above the board.
  const int room = BOARD_TOP - TOP_BAR_GAP - kTop;
  TopBarLayout out{top_bar_height(rows, medium_line, small_line), small_line + 6};
  if (out.height <= room) return out;
  // Squeezes the row step to fit the room, but never below the small pixel size. At that floor,
  // step * rows + 26 can still exceed room, so the height may still overrun.
  out.step = std::max(small_size, (room - 26) / std::max(1, rows));
  out.height = std::max(std::min(medium_line + 34, room), out.step * rows + 26);
  return out;
}

bool top_bar_center_uses_small(int medium_width, int screen_width) {
  // Switches to the small font once the medium image is wider than the screen minus 420 pixels.
  return medium_width > screen_width - 420;
}

// Title and subtitle stack down from y = 90; hint, controls, start and badge stack up from the
// bottom, each spaced by half heights plus gap. For example, H = 600 and S = 20 give gap 14,
// hint_y 550 and controls_y 516.
MenuLayout menu_layout(int H, int L, int M, int S) {
  MenuLayout m;
  m.gap = std::max(14, S / 2);
  m.title_y = 90 + L / 2;
  m.subtitle_y = m.title_y + L / 2 + m.gap + M / 2;
  m.hint_y = H - 40 - S / 2;
  m.controls_y = m.hint_y - (S + m.gap);
  m.start_y = m.controls_y - (S / 2 + m.gap + M / 2);
  m.badge_y = m.start_y - (M / 2 + 2 * m.gap + S / 2);
  return m;
}

// Centres the whole block vertically. For example, H = 600, L = 40, M = 30 and two lines give step
// 42 and block 144. That puts title_y at 248 and the lines at 303 and 345, with the footer at 387
// + S.
SummaryLayout summary_layout(int H, int L, int M, int S, int line_count) {
  SummaryLayout out;
  const int step = M + 12;
  const int block_height = L + 20 + step * line_count;
  out.title_y = H / 2 - block_height / 2 + L / 2;
  int y = out.title_y + L / 2 + 20 + M / 2;
  for (int i = 0; i < line_count; ++i) {
    out.line_ys.push_back(y);
    y += step;
  }
  out.footer_y = y + S;
  return out;
}

namespace {

// True for an empty string as well, since all_of holds over no characters. Newline is not in the
// set because lines arrive already split on it.
bool is_blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  });
}

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\v\f");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\v\f");
  return s.substr(first, last - first + 1);
}

// Keeps empty parts. "a  b" gives "a", "", "b"; a trailing separator gives a trailing empty part;
// an empty s gives one empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Greedy wrapping at single spaces. Empty words from leading spaces leave current empty, so a
// wrapped line loses its leading indentation. A word wider than wrap_width still goes out alone on
// its own line.
void wrap_guide_line(std::string_view line, const TextWidth& width_of, int wrap_width,
                     std::vector<std::string>& out) {
  const std::string indent = trim(line).starts_with("-") ? "  " : "";
  bool continuation = false;
  std::string current;
  for (std::string_view word : split(line, ' ')) {
    if (current.empty()) {
      current = std::string(word);
      continue;
    }
    // The trim also strips the indent from a continuation line's current text, so the next line
    // adds it back before measuring.
    std::string candidate(trim(current + " " + std::string(word)));
    if (continuation) candidate = indent + candidate;
    if (width_of(candidate) > wrap_width) {
      out.push_back(std::move(current));
      current = indent + std::string(word);
      continuation = true;
    } else {
      current = std::move(candidate);
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
}

}  // namespace

std::vector<std::string> license_display_lines(std::string_view text, const TextWidth& width_of,
                                               int wrap_width) {
  std::vector<std::string_view> sources = split(text, '\n');
  // Without this, text ending in a newline would gain a trailing blank display line.
  if (!sources.empty() && sources.back().empty()) sources.pop_back();  // final line break
  std::vector<std::string> out;
  for (std::string_view line : sources) {
    // Drops the carriage return of CRLF text.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (is_blank(line)) {
      out.emplace_back();
    } else if (width_of(line) <= wrap_width) {
      // A line that fits is kept verbatim, leading spaces included.
      out.emplace_back(line);
    } else {
      wrap_guide_line(line, width_of, wrap_width, out);
    }
  }
  return out;
}

std::vector<std::string> license_display_lines(std::string_view text, const Font& font,
                                               int wrap_width) {
  // Adapts the font to the width function, measuring with Font::size.
  return license_display_lines(
      text, [&font](std::string_view s) { return font.size(s).width; }, wrap_width);
}

std::vector<GuideLine> license_visible_lines(std::size_t line_count, int band_top,
                                             int band_bottom_limit, int line_step,
                                             int scroll_offset) {
  std::vector<GuideLine> out;
  int y = band_top - scroll_offset * line_step;
  for (std::size_t i = 0; i < line_count; ++i) {
    if (band_top <= y && y <= band_bottom_limit) out.push_back({i, y});
    y += line_step;
  }
  return out;
}

// ---- renderer ----

UIRenderer::UIRenderer(std::function<Frame&()> frame_source, const LanguageManager& lang_,
                       const Settings& settings_)
    : frame(std::move(frame_source)), lang(lang_), settings(settings_) {
  font_large = load_ui_font(settings.FONT_SIZE_LARGE);
  font_medium = load_ui_font(settings.FONT_SIZE_MEDIUM);
  font_small = load_ui_font(settings.FONT_SIZE_SMALL);
  // Line sizes are measured once here, and every layout function is fed these values.
  large_line = font_large.line_size();
  medium_line = font_medium.line_size();
  small_line = font_small.line_size();
}

Rect UIRenderer::center_text(const Font& font, std::string_view text, int center_y, Color color) {
  const TextImage image = render_text(text, font, color, &text_cache);
  if (!image) {
    // With no image (an empty text), nothing is recorded. The rect has zero width and the font's
    // height for the text, so callers still get a bottom to place below.
    return Rect::centered_at(settings.SCREEN_WIDTH / 2, center_y, 0, font.size(text).height);
  }
  const Rect at = Rect::centered_at(settings.SCREEN_WIDTH / 2, center_y, image->w, image->h);
  frame().text(image, at.x, at.y);
  return at;
}

void UIRenderer::draw_menu() {
  Frame& f = frame();
  const int H = settings.SCREEN_HEIGHT;
  const MenuLayout m = menu_layout(H, large_line, medium_line, small_line);
  center_text(font_large, lang.get_title(), m.title_y, COLORS.BLACK);
  center_text(font_medium, lang.get_subtitle(), m.subtitle_y, COLORS.DARK_GRAY);
  center_text(font_small, lang.get_text("press_i"), m.hint_y, COLORS.DARK_GRAY);
  center_text(font_small, lang.get_text("controls"), m.controls_y, COLORS.DARK_GRAY);
  center_text(font_medium, lang.get_text("press_space"), m.start_y, COLORS.BLACK);
  // The badge only shows when the catalogue holds its text.
  const std::string basis = lang.get_text("paper_basis");
  // A text equal to its own key is treated as absent.
  if (basis.empty() || basis == "paper_basis") return;
  const TextImage image = render_text(basis, font_small, COLORS.HEADER, &text_cache);
  if (!image) return;
  const Rect text_rect =
      Rect::centered_at(settings.SCREEN_WIDTH / 2, m.badge_y, image->w, image->h);
  // The panel is recorded before the text: the text rect grown by 48 and 26, with radius 16 and
  // border 2.
  draw_panel(f, text_rect.inflate(48, 26), COLORS.WHITE, COLORS.PANEL_BORDER, 16, 2);
  f.text(image, text_rect.x, text_rect.y);
}

void UIRenderer::draw_top_bar(const Lines& left, const std::optional<std::string>& center,
                              const std::optional<Lines>& right) {
  Frame& f = frame();
  const int W = settings.SCREEN_WIDTH;
  const int rows =
      top_bar_rows(left.size(), right ? std::optional<std::size_t>(right->size()) : std::nullopt);
  const TopBarLayout layout =
      top_bar_layout(rows, medium_line, small_line, settings.FONT_SIZE_SMALL);
  const int step = layout.step;
  const Rect bar{20, 16, W - 40, layout.height};
  draw_panel(f, bar, COLORS.WHITE, COLORS.PANEL_BORDER, 18, 2);
  // Left rows start 13 below the bar's top at x = 44. Right rows use the same start and end at W -
  // 44.
  int y = bar.top() + 13;
  for (const std::string& line : left) {
    draw_text_at(f, line, font_small, COLORS.BLACK, 44, y, &text_cache);
    y += step;
  }
  if (right && !right->empty()) {
    y = bar.top() + 13;
    for (const std::string& line : *right) {
      if (const TextImage image = render_text(line, font_small, COLORS.BLACK, &text_cache)) {
        f.text(image, W - 44 - image->w, y);
      }
      // The step advances even when a line renders nothing, so both columns stay row-aligned.
      y += step;
    }
  }
  if (center && !center->empty()) {
    TextImage image = render_text(*center, font_medium, COLORS.HEADER, &text_cache);
    if (image && top_bar_center_uses_small(image->w, W)) {
      // Both the medium and the small image stay cached, so this fallback does not re-render every
      // frame.
      image = render_text(*center, font_small, COLORS.HEADER, &text_cache);
    }
    if (image) {
      const Rect at = Rect::centered_at(W / 2, bar.centery(), image->w, image->h);
      f.text(image, at.x, at.y);
    }
  }
}

void UIRenderer::draw_feedback(const std::string& text, Color color) {
  Frame& f = frame();
  const TextImage image = render_text(text, font_medium, color, &text_cache);
  const int w = image ? image->w : 0;
  // An empty text still gets its panel, around a zero-width rect of the font's height.
  const int h = image ? image->h : font_medium.size(text).height;
  const Rect at = Rect::centered_at(settings.SCREEN_WIDTH / 2,
                                    settings.SCREEN_HEIGHT - medium_line / 2 - 24, w, h);
  draw_panel(f, at.inflate(40, 24), COLORS.WHITE, color, 14, 3);
  if (image) f.text(image, at.x, at.y);
}

void UIRenderer::draw_level_complete(const Lines& lines, bool is_last_level) {
  draw_overlay_summary(lang.get_text("complete"), COLORS.SUCCESS, lines,
                       is_last_level ? "press_space" : "next_level");
}

void UIRenderer::draw_game_complete(const Lines& lines) {
  draw_overlay_summary(lang.get_text("all_complete"), COLORS.SUCCESS, lines, "menu");
}

void UIRenderer::draw_overlay_summary(std::string_view title, Color title_color, const Lines& lines,
                                      std::string_view footer_key) {
  const int W = settings.SCREEN_WIDTH;
  const int H = settings.SCREEN_HEIGHT;
  // The veil: a full-frame layer of white at alpha 222 over everything so far.
  frame().layer(Rect{0, 0, W, H}, ColorRGBA{255, 255, 255, 222});
  const SummaryLayout layout =
      summary_layout(H, large_line, medium_line, small_line, static_cast<int>(lines.size()));
  center_text(font_large, title, layout.title_y, title_color);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // line_ys holds one entry per line, since summary_layout got lines.size().
    center_text(font_medium, lines[i], layout.line_ys[i], COLORS.BLACK);
  }
  center_text(font_small, lang.get_text(footer_key), layout.footer_y, COLORS.DARK_GRAY);
}

int UIRenderer::license_band_top() const {
  // Measures the title with font.size instead of rendering it, and follows the same formula as
  // band_top in draw_license, so callers can know the band without drawing.
  const int title_height = font_large.size(lang.get_text("license_title")).height;
  const Rect title =
      Rect::centered_at(settings.SCREEN_WIDTH / 2, 30 + large_line / 2, 0, title_height);
  return title.bottom() + 20;
}

void UIRenderer::draw_license(int scroll_offset) {
  Frame& f = frame();
  const int W = settings.SCREEN_WIDTH;
  const int H = settings.SCREEN_HEIGHT;
  const Rect title =
      center_text(font_large, lang.get_text("license_title"), 30 + large_line / 2, COLORS.BLACK);
  const int step = small_line + 6;
  const int band_top = title.bottom() + 20;
  // Leaves two small lines and 20 pixels at the bottom for the footer hint. Only a line's top is
  // checked against this limit.
  const int band_bottom = H - 2 * small_line - 20;
  const int wrap_width = W - 96;
  const std::string_view text = lang.get_license_text();
  // The returned reference lasts only until the next lines() call, so the loop below makes no such
  // call.
  const std::vector<std::string>& lines =
      text_cache.lines(font_small, "guide", text, wrap_width,
                       [&] { return license_display_lines(text, font_small, wrap_width); });
  for (const GuideLine& g :
       license_visible_lines(lines.size(), band_top, band_bottom, step, scroll_offset)) {
    // A blank line renders as one space, so no empty text is rendered.
    const std::string& line = lines[g.index];
    draw_text_at(f, line.empty() ? std::string_view(" ") : std::string_view(line), font_small,
                 COLORS.BLACK, 48, g.y, &text_cache);
  }
  center_text(font_small, lang.get_text("press_esc"), H - small_line / 2 - 16, COLORS.DARK_GRAY);
}

}  // namespace nuriham
