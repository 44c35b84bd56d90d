// The differences between the two ways the game is shown, decided once from
// whether it runs as the browser build. The desktop draws everything into a
// window the player may resize; in the browser the page shows every text over
// the canvas, and the answer feedback is the one second of the page's frame
// rate rather than 1.2 seconds. The engine asks these questions and no other
// about the build it runs in.
#pragma once

#include <algorithm>

#include "core/settings.h"

namespace nuriham {

struct Presentation {
  bool resizable_window = true;             // the player may resize the window
  int feedback_frames = FEEDBACK_DURATION;  // how long the answer feedback shows
  bool texts_on_page = false;  // the play screens' texts go to the page as content blocks
};

constexpr Presentation presentation_for(bool is_web) {
  if (!is_web) return Presentation{};
  return Presentation{false, std::min(FEEDBACK_DURATION, FPS), true};
}

}  // namespace nuriham
