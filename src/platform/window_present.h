// Showing the window's drawing surface on screen, in part or whole.
//
// On the desktop SDL copies the rectangles to the window. In the browser
// SDL's own copy ignores the rectangles and converts the whole surface into
// the canvas every time, so the browser build copies just the rectangles into
// the canvas itself; there it also tells whether the canvas is shown at all.
#pragma once

#include <SDL.h>

#include <vector>

#include "core/types.h"

namespace nuriham {

// Shows rects of the window's surface (the whole surface when rects is
// empty). False when it could not be shown.
bool present_window_rects(SDL_Window* window, const std::vector<Rect>& rects);

// Whether the window can be seen: not while it is hidden or minimised, nor in
// the browser build while the page hides the canvas (behind its start menu,
// say) or is a tab in the background.
bool window_visible(SDL_Window* window);

}  // namespace nuriham
