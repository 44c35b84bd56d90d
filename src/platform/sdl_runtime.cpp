#include "platform/sdl_runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

#include "platform/display.h"
#include "platform/framebuffer_path.h"

namespace nuriham {

namespace {

// Guards alive now; SDL runs while there is one.
int live_guards = 0;

}  // namespace

SdlRuntime::SdlRuntime() {
  if (live_guards > 0) {
    ++live_guards;
    return;
  }
  setup_display_environment();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const std::string message = SDL_GetError();
    SDL_Quit();  // the video subsystem may be up since the desktop size was read
    throw std::runtime_error("SDL_Init: " + message);
  }
  TTF_Init();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  prefer_native_framebuffer_over_software_gl();
  live_guards = 1;
}

bool SdlRuntime::running() { return live_guards > 0; }

SdlRuntime::~SdlRuntime() {
  if (--live_guards > 0) return;
  IMG_Quit();
  if (TTF_WasInit() != 0) TTF_Quit();
  SDL_Quit();
}

}  // namespace nuriham
