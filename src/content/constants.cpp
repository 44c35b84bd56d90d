/*
 * Fixes the window and type sizes once at start. get_optimal_screen_size takes a size from the
 * first display's desktop mode, or 1440 x 900 in the browser or when SDL's video cannot be read.
 * settings_for_screen turns that size into fonts, and load_settings keeps the result.
 */
#include "content/constants.h"

#include <SDL.h>

#include <algorithm>

#include "platform/platform_utils.h"

namespace nuriham {

Settings settings_for_screen(ScreenSize size) {
  Settings s;
  s.SCREEN_WIDTH = size.width;
  s.SCREEN_HEIGHT = size.height;
  // Integer arithmetic in thousandths keeps the truncation exact.
  s.FONT_SIZE_LARGE = std::max(52, size.height * 75 / 1000);
  s.FONT_SIZE_MEDIUM = std::max(38, size.height * 55 / 1000);
  s.FONT_SIZE_SMALL = std::max(28, size.height * 38 / 1000);
  return s;
}

ScreenSize window_size_for_desktop(int desktop_width, int desktop_height) {
  // A 1920 x 1080 desktop gives 1440 x 900, and a 1280 x 800 desktop gives 1220 x 740.
  return {std::min(1440, std::max(1100, desktop_width - 60)),
          std::min(900, std::max(740, desktop_height - 90))};
}

ScreenSize get_optimal_screen_size() {
  if (IS_WEB_PLATFORM) return {1440, 900};
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return {1440, 900};
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
    return {1440, 900};
  }
  return window_size_for_desktop(mode.w, mode.h);
}

const Settings& load_settings() {
  // Computed on the first call only; later calls return this same object.
  static const Settings settings = settings_for_screen(get_optimal_screen_size());
  return settings;
}

}  // namespace nuriham
