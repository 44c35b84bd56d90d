// A test seam of the desktop program: with NURIHAM_TEST_STATE=1 in its
// environment the program writes one line to standard output whenever what
// the game shows changes, so that end-to-end tests wait on the program's own
// state rather than on the clock or the screen. Off by default; switched on,
// it only writes these lines and changes nothing else the program does.
//
// A line reads, e.g.
//   nuriham-state state=feedback level=1 question=2 study=0 focus=1 feedback=1 answers=2 session=1
// state: the game state; level and question: the level manager's, counted
// from 1; study: 1 while a study screen or the trial's study text shows;
// focus: the keyboard focus index; feedback: 1 while the answer's feedback
// runs; answers: answers given in this game; session: 1 while a session is
// under way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/frame_presenter.h"

namespace nuriham {

class ChoiceGame;

inline constexpr std::string_view TEST_STATE_VARIABLE = "NURIHAM_TEST_STATE";

// The line for the game as it is now, without the line end.
std::string describe_state(const ChoiceGame& game);

// Writes the game's line after each presented frame whose line differs from
// the one written before.
class StateLines final : public FramePresenter {
 public:
  using Write = std::function<void(std::string_view)>;
  explicit StateLines(Write write) : write_(std::move(write)) {}
  void after_draw(const ChoiceGame& game) override;

 private:
  Write write_;
  std::string last_;
};

// True when the environment switches the lines on (the variable is "1").
bool state_lines_requested();

}  // namespace nuriham
