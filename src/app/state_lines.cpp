/*
 * Builds one line describing the game's state and writes it through the presenter only when it
 * differs from the line written last; the environment check decides whether the presenter is used.
 */
#include "app/state_lines.h"

#include <SDL.h>

#include <string>

#include "engine/choice_engine.h"

namespace nuriham {

std::string describe_state(const ChoiceGame& game) {
  const LevelInfo info = game.level_manager().get_level_info();
  // Study counts only in PLAYING, so a study flag still set in any other state reports study=0.
  const bool study =
      game.state() == GameState::PLAYING && (game.level_study_active() || game.study_phase());
  std::string line = "nuriham-state state=";
  line += state_value(game.state());
  line += " level=" + std::to_string(info.level);
  line += " question=" + std::to_string(info.question);
  line += " study=" + std::to_string(study ? 1 : 0);
  line += " focus=" + std::to_string(game.keyboard_focus_index());
  line += " feedback=" + std::to_string(game.feedback_timer() > 0 ? 1 : 0);
  line += " answers=" + std::to_string(game.total_trials());
  line += " session=" + std::to_string(game.session_active() ? 1 : 0);
  return line;
}

void StateLines::after_draw(const ChoiceGame& game) {
  std::string line = describe_state(game);
  // last_ holds the line without its end, so compare before the newline is appended.
  if (line == last_) return;
  last_ = line;
  line += '\n';
  write_(line);
}

bool state_lines_requested() {
  const char* value = SDL_getenv(std::string(TEST_STATE_VARIABLE).c_str());
  // Only exactly "1" switches on; "true" or "01" do not.
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace nuriham
