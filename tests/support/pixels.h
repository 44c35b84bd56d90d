// Reading back what was drawn: single pixels and the box of "ink" (pixels
// that differ from a background) inside a region.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>

#include "core/types.h"

namespace nuriham {

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace testing {

inline Color pixel_at(SDL_Surface* s, int x, int y) {
  SDL_LockSurface(s);
  Uint32 p = 0;
  std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Color c;
  SDL_GetRGB(p, s->format, &c.r, &c.g, &c.b);
  return c;
}

inline int channel_distance(Color a, Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Straight "over" of colour at alpha onto beneath, rounded.
inline Color blended(Color colour, int alpha, Color beneath) {
  auto mix = [&](int s, int d) {
    return static_cast<std::uint8_t>((s * alpha + d * (255 - alpha) + 127) / 255);
  };
  return {mix(colour.r, beneath.r), mix(colour.g, beneath.g), mix(colour.b, beneath.b)};
}

struct InkBox {
  bool any = false;
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive-exclusive like Rect
  int width() const { return right - left; }
  // Grows the box to take in the pixel (x, y).
  void add(int x, int y) {
    if (!any) {
      *this = {true, x, y, x + 1, y + 1};
      return;
    }
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
  }
  int height() const { return bottom - top; }
};

// The bounding box of the pixels in region (clipped to the surface) for which
// is_ink holds.
inline InkBox ink_box(SDL_Surface* s, Rect region, const std::function<bool(Color)>& is_ink) {
  InkBox box;
  const int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
  const int x1 = std::min(s->w, region.right()), y1 = std::min(s->h, region.bottom());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!is_ink(pixel_at(s, x, y))) continue;
      box.add(x, y);
    }
  }
  return box;
}

// Ink = clearly different from the given background.
inline std::function<bool(Color)> differs_from(Color background, int threshold = 40) {
  return [=](Color c) { return channel_distance(c, background) > threshold; };
}

// The ink box of an image with alpha: pixels with alpha above threshold.
inline InkBox alpha_box(SDL_Surface* image, int threshold = 100) {
  InkBox box;
  SDL_LockSurface(image);
  for (int y = 0; y < image->h; ++y) {
    for (int x = 0; x < image->w; ++x) {
      Uint32 p = 0;
      std::memcpy(&p, static_cast<Uint8*>(image->pixels) + y * image->pitch + x * 4, 4);
      Uint8 r, g, b, a;
      SDL_GetRGBA(p, image->format, &r, &g, &b, &a);
      if (a <= threshold) continue;
      box.add(x, y);
    }
  }
  SDL_UnlockSurface(image);
  return box;
}

// How many pixels of two surfaces of one size differ in colour (every pixel
// when the sizes differ).
inline long different_pixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return static_cast<long>(a->w) * a->h;
  long count = 0;
  if (a->format->format == b->format->format && a->format->BytesPerPixel == 4) {
    const Uint32 colour = a->format->Rmask | a->format->Gmask | a->format->Bmask;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    for (int y = 0; y < a->h; ++y) {
      const auto* ra =
          reinterpret_cast<const Uint32*>(static_cast<Uint8*>(a->pixels) + y * a->pitch);
      const auto* rb =
          reinterpret_cast<const Uint32*>(static_cast<Uint8*>(b->pixels) + y * b->pitch);
      for (int x = 0; x < a->w; ++x) count += ((ra[x] ^ rb[x]) & colour) != 0 ? 1 : 0;
    }
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return count;
  }
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) count += pixel_at(a, x, y) == pixel_at(b, x, y) ? 0 : 1;
  }
  return count;
}

}  // namespace testing
}  // namespace nuriham
