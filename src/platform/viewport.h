// Where the game's frame lies in its window. The layout is always computed
// for the designed size; a window of another size shows the frame scaled to
// fit with its aspect kept, centred, with margins round it. Presses map back
// through the same transform, so a press lands on what is drawn under it.
#pragma once

#include "core/types.h"

namespace nuriham {

struct Viewport {
  int layout_width = 0;  // the frame as laid out
  int layout_height = 0;
  int window_width = 0;  // the window's drawing surface
  int window_height = 0;
  Rect shown;  // where the frame lies in the window

  // The frame of layout size fitted into a window of window size.
  static Viewport fit(int layout_width, int layout_height, int window_width, int window_height);
  // A window of the frame's own size: nothing scaled.
  static Viewport unscaled(int width, int height) { return fit(width, height, width, height); }

  bool scaled() const {
    return shown.width != layout_width || shown.height != layout_height || shown.x != 0 ||
           shown.y != 0;
  }
  // The frame position under a window position; a position in the margins
  // counts as the nearest edge of the frame.
  ScreenPos to_layout(double window_x, double window_y) const;
  // The window pixels whose scaled colour may draw on the frame pixels of
  // rect (a pixel of margin round it, for the smoothing), within shown.
  Rect to_window(const Rect& layout_rect) const;

  friend bool operator==(const Viewport&, const Viewport&) = default;
};

}  // namespace nuriham
