#include "platform/window_present.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace nuriham {

#if defined(__EMSCRIPTEN__)
// Copies one rectangle of an XRGB surface (rows of `pitch` bytes at `pixels`)
// into the page's canvas, as RGBA with full alpha.
// JavaScript inside, which the C++ formatter would break.
// clang-format off
EM_JS(int, nuriham_put_canvas_rect, (const unsigned char* pixels, int pitch, int x, int y, int w, int h), {
  var canvas = Module["canvas"];
  if (!canvas) return 0;
  var ctx = canvas.getContext("2d");
  if (!ctx) return 0;
  var image = ctx.createImageData(w, h);
  var out = new Uint32Array(image.data.buffer);
  var heap = HEAPU32;
  var k = 0;
  for (var row = 0; row < h; row++) {
    var from = (pixels + (y + row) * pitch + x * 4) >> 2;
    for (var col = 0; col < w; col++) {
      var v = heap[from + col];
      // XRGB (0xXXRRGGBB) to the canvas's R, G, B, A bytes (little-endian word ABGR).
      out[k++] = 0xff000000 | ((v & 0xff) << 16) | (v & 0xff00) | ((v >> 16) & 0xff);
    }
  }
  ctx.putImageData(image, x, y);
  return 1;
});
EM_JS(int, nuriham_canvas_visible, (), {
  if (document.hidden) return 0;
  var canvas = Module["canvas"];
  if (!canvas || !canvas.isConnected) return 0;
  if (canvas.offsetParent === null && getComputedStyle(canvas).position !== "fixed") return 0;
  var style = getComputedStyle(canvas);
  return style.visibility === "hidden" ? 0 : 1;
});
// clang-format on

bool present_window_rects(SDL_Window* window, const std::vector<Rect>& rects) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr || s->format->BytesPerPixel != 4) return false;
  const auto* pixels = static_cast<const unsigned char*>(s->pixels);
  if (rects.empty()) return nuriham_put_canvas_rect(pixels, s->pitch, 0, 0, s->w, s->h) != 0;
  bool ok = true;
  for (const Rect& r : rects) {
    ok = nuriham_put_canvas_rect(pixels, s->pitch, r.x, r.y, r.width, r.height) != 0 && ok;
  }
  return ok;
}

bool window_visible(SDL_Window* /*window*/) { return nuriham_canvas_visible() != 0; }
#else
bool present_window_rects(SDL_Window* window, const std::vector<Rect>& rects) {
  if (rects.empty()) return SDL_UpdateWindowSurface(window) == 0;
  std::vector<SDL_Rect> sdl;
  sdl.reserve(rects.size());
  for (const Rect& r : rects) sdl.push_back(SDL_Rect{r.x, r.y, r.width, r.height});
  return SDL_UpdateWindowSurfaceRects(window, sdl.data(), static_cast<int>(sdl.size())) == 0;
}

bool window_visible(SDL_Window* window) {
  const Uint32 flags = SDL_GetWindowFlags(window);
  return (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}
#endif

}  // namespace nuriham
