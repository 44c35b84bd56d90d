// The one test-only way into the engine's state: states that play cannot
// reach, for checking that drawing copes with them anyway.
#pragma once

#include "engine/choice_engine.h"

namespace nuriham {

struct ChoiceGameTestSeam {
  static void set_keyboard_focus_index(ChoiceGame& game, int index) {
    game.keyboard_focus_index_ = index;
  }
};

}  // namespace nuriham
