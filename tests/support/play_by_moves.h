// Playing by the engine's moves alone, without events and without drawing,
// for tests and benchmarks that need to be far into a game quickly. The
// feedback countdown runs in full, one update per frame it would last.
#pragma once

#include <functional>

#include "engine/choice_engine.h"

namespace nuriham::testing {

// Runs the countdown's updates until the game has moved on from the feedback.
inline void run_out_countdown(ChoiceGame& g) {
  while (g.state() == GameState::FEEDBACK) g.update();
}

// Answers the question on show, right or wrong, and runs out the countdown.
inline void answer_by_moves(ChoiceGame& g, bool right) {
  const ChoiceTrial& trial = g.level_manager().get_current_trial();
  const int count = static_cast<int>(trial.options.size());
  g.handle_choice(right ? trial.correct_index : (trial.correct_index + 1) % count);
  run_out_countdown(g);
}

// Whether the game's n-th answer (counted from 0 over the whole game) is to
// be wrong; none is when no rule is given.
using WrongAt = std::function<bool(int)>;

// Plays the level under way to its end: past its study screens, then every
// question.
inline void play_level_by_moves(ChoiceGame& g, const WrongAt& wrong = nullptr) {
  while (g.pass_study()) {
  }
  while (g.state() == GameState::PLAYING) {
    answer_by_moves(g, !(wrong && wrong(g.total_trials())));
    while (g.pass_study()) {
    }
  }
}

// A new game played to the final summary.
inline void play_game_by_moves(ChoiceGame& g, const WrongAt& wrong = nullptr) {
  g.start_new_game();
  for (;;) {
    play_level_by_moves(g, wrong);
    if (g.state() != GameState::LEVEL_COMPLETE) return;
    g.go_next_level();
  }
}

// A new game played up to the start of level_index (its study screen shown).
inline void start_level_by_moves(ChoiceGame& g, int level_index, const WrongAt& wrong = nullptr) {
  g.start_new_game();
  while (g.level_manager().current_level() < level_index) {
    play_level_by_moves(g, wrong);
    if (g.state() != GameState::LEVEL_COMPLETE) return;
    g.go_next_level();
  }
}

}  // namespace nuriham::testing
