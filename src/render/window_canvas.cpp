/*
 * Keeps two frames: described_, which callers record into, and shown_, which was presented last.
 * present swaps them, so shown_ always holds the newest frame. It rasterises only the regions that
 * differ, either straight into the window surface or into scaled_source_ at the designed size,
 * which is then scaled into the window. invalid_, last_window_surface_ and last_view_ decide when
 * a whole redraw is needed instead of a diff.
 */
#include "render/window_canvas.h"

#include "platform/window_present.h"
#include "render/frame_scaler.h"

namespace nuriham {

WindowCanvas::WindowCanvas(SDL_Window* window, int layout_width, int layout_height,
                           Color margin_color, bool page_texts_elsewhere)
    : window_(window),
      width_(layout_width),
      height_(layout_height),
      margin_(margin_color),
      page_texts_elsewhere_(page_texts_elsewhere),
      described_(layout_width, layout_height),
      shown_(layout_width, layout_height) {}

Viewport WindowCanvas::viewport() const {
  SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  // Without a window surface the frame is taken to be unscaled at the designed size.
  if (s == nullptr) return Viewport::unscaled(width_, height_);
  return Viewport::fit(width_, height_, s->w, s->h);
}

SDL_Surface* WindowCanvas::image() const {
  // This follows the last presented view. When unscaled, the frame's pixels live in the window
  // surface itself.
  if (last_view_.scaled()) return scaled_source_.get();
  return window_ ? SDL_GetWindowSurface(window_) : nullptr;
}

SDL_Surface* WindowCanvas::target_for(SDL_Surface* window_surface, const Viewport& view) {
  if (!view.scaled()) return window_surface;
  // The image is remade when it is missing or the window's pixel format has changed. A new image
  // has no content, so the next redraw must be whole.
  if (!scaled_source_ || scaled_source_->format->format != window_surface->format->format) {
    scaled_source_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, window_surface->format->format));
    invalid_ = true;
  }
  return scaled_source_.get();
}

int WindowCanvas::present() {
  SDL_Surface* window_surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  // Nothing can be shown now: the whole frame once it can.
  const auto skip = [this] {
    // The recorded frame still becomes shown_, and invalid_ makes the next successful present
    // ignore the diff against it.
    invalid_ = true;
    std::swap(shown_, described_);
    described_.clear();
    return 0;
  };
  // Only 4-byte-per-pixel window surfaces are drawn to.
  if (window_surface == nullptr || window_surface->format->BytesPerPixel != 4 ||
      !window_visible(window_)) {
    return skip();
  }
  const Viewport view = Viewport::fit(width_, height_, window_surface->w, window_surface->h);
  SDL_Surface* target = target_for(window_surface, view);
  // A scaled image that could not be created is treated like an unavailable window.
  if (target == nullptr) return skip();
  // A new surface pointer or viewport means earlier pixels may not match shown_, so diffing is not
  // enough.
  const bool whole = invalid_ || window_surface != last_window_surface_ || view != last_view_;
  const std::vector<Rect> regions =
      whole ? std::vector<Rect>{described_.bounds()} : changed_regions(shown_, described_);
  std::swap(shown_, described_);
  described_.clear();
  // Nothing changed: nothing is presented, presents_ is not counted and invalid_ is left as it
  // was.
  if (regions.empty()) return 0;

  // Regions are drawn from shown_ because the swap has just made it the new frame.
  for (const Rect& r : regions) rasterise(shown_, target, r, page_texts_elsewhere_);
  std::vector<Rect> window_rects;
  if (view.scaled()) {
    // Margins are filled only on whole redraws; partial redraws touch only scaled regions inside
    // the viewport.
    if (whole) fill_rect(window_surface, Rect{0, 0, window_surface->w, window_surface->h}, margin_);
    for (const Rect& r : regions) {
      const Rect w = view.to_window(r);
      scale_into_window(target, window_surface, view, w);
      window_rects.push_back(w);
    }
  } else {
    window_rects = regions;
  }
  if (whole) window_rects.clear();  // the whole window surface
  if (!present_window_rects(window_, window_rects)) {
    // On a failed present the window may not match shown_, so the next present redraws everything.
    invalid_ = true;
    return 0;
  }
  invalid_ = false;
  last_window_surface_ = window_surface;
  last_view_ = view;
  ++presents_;
  // A whole redraw counts as one rectangle.
  return whole ? 1 : static_cast<int>(window_rects.size());
}

}  // namespace nuriham
