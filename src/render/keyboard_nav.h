// Keyboard focus between buttons: where an arrow key moves the focus, and
// the focus ring drawn around the focused button.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "core/input.h"
#include "core/types.h"
#include "render/frame.h"

namespace nuriham {

ScreenPos rect_center(const Rect& r);
// Whether (dx, dy) from the current centre lies strictly on the direction's side.
bool direction_matches(Direction direction, int dx, int dy);
// Distance along the direction's axis, and the offset across it.
int primary_delta(Direction direction, int dx, int dy);
int secondary_delta(Direction direction, int dx, int dy);

// The index an arrow key's direction moves the focus to; an absent or
// out-of-range current index counts as 0, an empty list gives 0.
int move_rect_focus(const std::vector<Rect>& rects, std::optional<int> current_index,
                    Direction direction);

// The ring around rect: grown by padding on every side, an outline of the
// given width lying inside the ring's edge.
void draw_rect_focus(Frame& frame, const Rect& rect, Color color, int padding = 6, int width = 4,
                     int radius = 18);
void draw_rect_focus(SDL_Surface* screen, const Rect& rect, Color color, int padding = 6,
                     int width = 4, int radius = 18);

}  // namespace nuriham
