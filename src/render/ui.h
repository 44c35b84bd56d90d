// The screen renderer: start menu, heads-up bar, answer toast, level and
// final summaries, and the scrolling guide screen, recorded into the frame. It
// owns the three fonts that the play screens borrow.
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
#include "render/frame.h"
#include "render/screens.h"
#include "render/text_cache.h"

namespace nuriham {

// Geometry of the renderer's screens, from the measured line sizes L, M and S
// of the large, medium and small fonts (pure, so it can be checked without
// pixels).

// Rows of the heads-up bar: the longer of the two line lists, at least 1.
int top_bar_rows(std::size_t left_count, std::optional<std::size_t> right_count);
int top_bar_height(int rows, int medium_line, int small_line);
// The bar as drawn (its top at 16): the design's height, with rows a small
// line and 6 pixels apart, where the bar then ends TOP_BAR_GAP or more above
// the board; otherwise the rows come closer together (never closer than the
// small type's pixel size) so that it ends that far above the board, which
// faces with tall line sizes (Noto Sans CJK KR, Malgun Gothic) need.
struct TopBarLayout {
  int height = 0;
  int step = 0;  // from one row's top to the next
};
TopBarLayout top_bar_layout(int rows, int medium_line, int small_line, int small_size);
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

class UIRenderer final : public Screens {
 public:
  // frame_source gives the frame being described, which the screens record into.
  UIRenderer(std::function<Frame&()> frame_source, const LanguageManager& lang,
             const Settings& settings);

  std::function<Frame&()> frame;
  const LanguageManager& lang;
  Settings settings;
  Font font_large;
  Font font_medium;
  Font font_small;
  int large_line = 0;
  int medium_line = 0;
  int small_line = 0;

  void draw_menu() override;
  void draw_license(int scroll_offset) override;
  void draw_feedback(const std::string& text, Color color) override;
  void draw_level_complete(const Lines& summary_lines, bool is_last_level) override;
  void draw_game_complete(const Lines& summary_lines) override;
  void draw_top_bar(const Lines& left_lines, const std::optional<std::string>& center_line,
                    const std::optional<Lines>& right_lines) override;

  // Draws text centred across the screen at center_y; returns where it went.
  Rect center_text(const Font& font, std::string_view text, int center_y, Color color);
  // A summary over the veil: title, lines and the footer text of footer_key.
  void draw_overlay_summary(std::string_view title, Color title_color, const Lines& lines,
                            std::string_view footer_key);

  // Rendered texts and wrapped lines of this renderer's fonts (and of fonts
  // that live as long as it, such as the engine's study fonts).
  TextCache text_cache{512};

  // Top of the guide's text band, below the title as it renders.
  int license_band_top() const;
};

}  // namespace nuriham
