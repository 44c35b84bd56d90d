// The six screens the renderer draws for the engine: the start menu, the
// guide, the answer toast, the level and final summaries and the heads-up
// bar. The engine asks for them each frame through this interface and does
// not know who shows them: on the desktop the renderer draws them into the
// window (render/ui.h); in the browser build the page overlay records them for
// the page instead (web/web_dom_overlay.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace nuriham {

class Screens {
 public:
  using Lines = std::vector<std::string>;

  virtual ~Screens() = default;

  virtual void draw_menu() = 0;
  virtual void draw_license(int scroll_offset) = 0;
  virtual void draw_feedback(const std::string& text, Color color) = 0;
  virtual void draw_level_complete(const Lines& summary_lines, bool is_last_level) = 0;
  virtual void draw_game_complete(const Lines& summary_lines) = 0;
  virtual void draw_top_bar(const Lines& left_lines, const std::optional<std::string>& center_line,
                            const std::optional<Lines>& right_lines) = 0;
};

}  // namespace nuriham
