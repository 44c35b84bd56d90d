// SDL's lifetime in one place: SDL (video and events), SDL_ttf and
// SDL_image, started in that order when the guard is made and stopped in
// reverse when it goes. Everything that holds SDL objects (windows, fonts,
// images) must be gone by then, so the guard is made first and outlives the
// game.
//
// The one-time platform set-up (platform/display.h) runs first. Guards may
// nest (a test program holds one for all its tests, and the desktop entry
// makes its own): only the outermost one starts and stops SDL.
#pragma once

namespace nuriham {

class SdlRuntime {
 public:
  // Throws std::runtime_error with SDL's message when SDL cannot start.
  // SDL_ttf and SDL_image that cannot start are left out: fonts and icons
  // then fail to open, and their callers fall back as they always do.
  SdlRuntime();
  ~SdlRuntime();
  SdlRuntime(const SdlRuntime&) = delete;
  SdlRuntime& operator=(const SdlRuntime&) = delete;

  // Whether a guard is alive, so SDL and its companions are running.
  static bool running();
};

}  // namespace nuriham
