// The window's backend of the described frame (render/frame.h).
//
// Each frame is recorded into frame() and then shown by present(), which
// compares it with the frame shown last, draws only the regions where they
// differ and presents only those: an unchanged frame draws and presents
// nothing. After invalidate() (the window was exposed, restored, resized or
// moved to another display) the whole frame is drawn and presented again.
//
// The frame is laid out for the designed size. A window of that size is
// drawn into directly; a window of another size gets the frame drawn into an
// image of the designed size and scaled to fit with its aspect kept, centred
// in margins of the background colour (viewport() says where).
#pragma once

#include <SDL.h>

#include <vector>

#include "core/types.h"
#include "platform/sdl_handles.h"
#include "platform/viewport.h"
#include "render/frame.h"

namespace nuriham {

class WindowCanvas {
 public:
  // page_texts_elsewhere: the commands marked as page texts are not drawn
  // (the browser page shows those texts over the canvas).
  WindowCanvas(SDL_Window* window, int layout_width, int layout_height, Color margin_color,
               bool page_texts_elsewhere = false);

  // The frame being recorded; present() starts the next one empty.
  Frame& frame() { return described_; }
  // The frame shown last.
  const Frame& shown() const { return shown_; }

  // Draws and presents what changed; returns the number of rectangles
  // presented (0: nothing was).
  int present();
  // The next present() shows the whole frame.
  void invalidate() { invalid_ = true; }

  // The frame's pixels at the designed size, as last drawn.
  SDL_Surface* image() const;
  // Where the frame lies in the window as it is now.
  Viewport viewport() const;
  // How many times present() has presented anything.
  long presents() const { return presents_; }

 private:
  SDL_Surface* target_for(SDL_Surface* window_surface, const Viewport& view);

  SDL_Window* window_;
  int width_;
  int height_;
  Color margin_;
  bool page_texts_elsewhere_;
  Frame described_;
  Frame shown_;
  SurfacePtr scaled_source_;  // the frame's image when the window is of another size
  SDL_Surface* last_window_surface_ = nullptr;
  Viewport last_view_;
  bool invalid_ = true;
  long presents_ = 0;
};

}  // namespace nuriham
