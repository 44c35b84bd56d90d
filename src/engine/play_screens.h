// Layout of the study screen that the engine draws: how tall each list line
// is and at which type size, from the room the board leaves.
#pragma once

#include <optional>

#include "core/settings.h"

namespace nuriham {

struct StudyLineLayout {
  int text_line = 0;    // height of the title row: FONT_SIZE_MEDIUM x 1.6
  int hint_height = 0;  // FONT_SIZE_SMALL x 1.8
  int room = 0;         // board height left for the lines
  int line_step = 0;    // distance between list lines
  int line_size = 0;    // type size of the list lines
};

// Lines keep the medium size and a step of text_line + 4 while they fit;
// otherwise the step shrinks to share the room (not below 1.25 x the small
// size) and the type follows the step, which may leave it a little above
// the medium size.
StudyLineLayout study_line_layout(const Settings& settings, int board_height, bool has_title,
                                  std::optional<int> icon_height, int line_count);

}  // namespace nuriham
