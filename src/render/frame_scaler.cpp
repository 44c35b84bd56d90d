#include "render/frame_scaler.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/frame.h"

namespace nuriham {

namespace {

// Where window pixel i of a span of `shown` pixels samples a frame line of
// `size` pixels: the left pixel and the weight (0..256) of the right one.
struct Tap {
  int at = 0;
  int next = 0;
  std::uint32_t weight = 0;
};

Tap tap(int i, int shown, int size) {
  // Centre of window pixel i in frame pixels, less half a pixel, in 1/256ths.
  const long long pos = ((2LL * i + 1) * size * 256) / (2LL * shown) - 128;
  Tap t;
  if (pos <= 0) return t;  // at the frame's first pixel
  t.at = static_cast<int>(pos >> 8);
  t.weight = static_cast<std::uint32_t>(pos & 255);
  if (t.at >= size - 1) {
    t.at = size - 1;
    t.weight = 0;
  }
  t.next = std::min(t.at + 1, size - 1);
  return t;
}

// Blends a and b channel by channel, b weighing w of 256.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  if (w == 0 || a == b) return a;
  const std::uint32_t rb = (((a & 0xff00ff) * (256 - w) + (b & 0xff00ff) * w) >> 8) & 0xff00ff;
  const std::uint32_t ag =
      ((((a >> 8) & 0xff00ff) * (256 - w) + ((b >> 8) & 0xff00ff) * w)) & 0xff00ff00;
  return rb | ag;
}

}  // namespace

void scale_into_window(const SDL_Surface* frame, SDL_Surface* window, const Viewport& view,
                       const Rect& window_rect) {
  if (frame == nullptr || window == nullptr) return;
  if (frame->format->BytesPerPixel != 4 || window->format->BytesPerPixel != 4) return;
  const Rect area = intersect(intersect(window_rect, view.shown), Rect{0, 0, window->w, window->h});
  if (empty(area) || view.layout_width != frame->w || view.layout_height != frame->h) return;
  std::vector<Tap> columns(static_cast<std::size_t>(area.width));
  for (int i = 0; i < area.width; ++i) {
    columns[static_cast<std::size_t>(i)] =
        tap(area.x + i - view.shown.x, view.shown.width, view.layout_width);
  }
  const bool lock_frame = SDL_MUSTLOCK(frame);
  const bool lock_window = SDL_MUSTLOCK(window);
  auto* src = const_cast<SDL_Surface*>(frame);  // SDL's API is not const-correct
  if (lock_frame) SDL_LockSurface(src);
  if (lock_window) SDL_LockSurface(window);
  for (int y = area.top(); y < area.bottom(); ++y) {
    const Tap row = tap(y - view.shown.y, view.shown.height, view.layout_height);
    const auto* top = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(src->pixels) + row.at * src->pitch);
    const auto* bottom = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(src->pixels) + row.next * src->pitch);
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(window->pixels) +
                                                 y * window->pitch) +
                area.x;
    for (int i = 0; i < area.width; ++i) {
      const Tap& c = columns[static_cast<std::size_t>(i)];
      const std::uint32_t upper = lerp(top[c.at], top[c.next], c.weight);
      const std::uint32_t lower = lerp(bottom[c.at], bottom[c.next], c.weight);
      out[i] = lerp(upper, lower, row.weight);
    }
  }
  if (lock_window) SDL_UnlockSurface(window);
  if (lock_frame) SDL_UnlockSurface(src);
}

}  // namespace nuriham
