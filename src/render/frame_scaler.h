// The frame scaled into a window of another size: each window pixel is the
// bilinear blend of the four frame pixels round the place its centre maps to.
// Every window pixel depends only on the frame's pixels, so a part of the
// window scaled again comes out as the whole would.
#pragma once

#include <SDL.h>

#include "core/types.h"
#include "platform/viewport.h"

namespace nuriham {

// Scales the part of frame that view shows in window_rect (clipped to
// view.shown) onto window. Both surfaces are 32 bits a pixel in one format;
// frame is view.layout_width x view.layout_height.
void scale_into_window(const SDL_Surface* frame, SDL_Surface* window, const Viewport& view,
                       const Rect& window_rect);

}  // namespace nuriham
