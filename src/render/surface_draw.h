// Pixel-level drawing on SDL surfaces that SDL itself lacks: anti-aliased
// rounded rectangles (filled and outlined), a fast per-pixel-alpha blit, and
// translucent full-frame layers.
//
// All operations clip to the destination's clip rectangle. 32-bit
// destinations take the fast paths; other formats are drawn correctly
// through SDL's own per-pixel calls.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "core/types.h"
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

// Fills rect (clipped) with an opaque colour. On 32-bit surfaces this writes
// the rows itself: SDL_FillRect is several times slower on spans that do not
// start on a 16-byte boundary, which most panel spans do not.
void fill_rect(SDL_Surface* dst, const Rect& rect, Color color);

// Fills rect except the rectangles in keep, which are left as they are.
void fill_rect_except(SDL_Surface* dst, const Rect& rect, const std::vector<Rect>& keep,
                      Color color);

// Blends a layer of one colour at one alpha (rgba.a) over rect (clipped), as
// an image of that size filled with rgba would blend, without making the
// image. Runs of equal destination pixels are blended once.
void blend_layer(SDL_Surface* dst, const Rect& rect, ColorRGBA rgba);

// An ARGB8888 image (rendered text) with the runs of pixels in each row that
// are not fully transparent, so that drawing it touches only the pixels that
// show. Made once per image and kept with it in the text cache.
struct AlphaImage {
  struct Run {
    int y = 0;
    int x = 0;
    int length = 0;
  };
  SharedSurface surface;
  int w = 0;
  int h = 0;
  std::vector<Run> runs;  // row by row, left to right

  // Null for a null surface; an image of another format is converted.
  static std::shared_ptr<const AlphaImage> from(SurfacePtr surface);
};
using TextImage = std::shared_ptr<const AlphaImage>;

// Draws image at (x, y), blended by its per-pixel alpha, exactly as
// blit_alpha would draw image.surface.
void blit_alpha(const AlphaImage& image, SDL_Surface* dst, int x, int y);

// Blends colour over dst's pixel at (x, y) with alpha 0..255 (clipped).
void blend_pixel(SDL_Surface* dst, int x, int y, Color color, int alpha);

}  // namespace nuriham
