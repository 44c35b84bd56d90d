// Pixel-level drawing on SDL surfaces that SDL itself lacks: anti-aliased
// rounded rectangles (filled and outlined), a fast per-pixel-alpha blit, and
// translucent full-frame layers.
//
// All operations clip to the destination's clip rectangle. 32-bit
// destinations take the fast paths; other formats are drawn correctly
// through SDL's own per-pixel calls.
#pragma once

#include <SDL.h>

#include "engine/types.h"
#include "platform/sdl_handles.h"

namespace nuriham {

// Fills rect with rounded corners of the given radius (clamped to half the
// shorter side). Edge pixels of the corners are blended by their coverage.
void fill_rounded_rect(SDL_Surface* dst, const Rect& rect, Color color, int radius);

// Outlines rect with a line of `width` pixels lying inside the rectangle's
// edge; the corners are arcs of `radius` outside and radius - width inside,
// anti-aliased on both sides. Nothing inside the line is touched.
void outline_rounded_rect(SDL_Surface* dst, const Rect& rect, Color color, int radius, int width);

// Draws src at (x, y) blended by its per-pixel alpha (src must carry alpha;
// an image without alpha is copied). Runs of identical source and destination
// pixels are blended once, which makes uniform layers and text cheap.
void blit_alpha(const SDL_Surface* src, SDL_Surface* dst, int x, int y);

// An image of w x h with per-pixel alpha, every pixel the given RGBA.
SurfacePtr make_translucent_surface(int w, int h, ColorRGBA rgba);

// Blends colour over dst's pixel at (x, y) with alpha 0..255 (clipped).
void blend_pixel(SDL_Surface* dst, int x, int y, Color color, int alpha);

}  // namespace nuriham
