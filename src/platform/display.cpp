#include "platform/display.h"

#include <SDL.h>

#include <cstdlib>

#include "core/platform_id.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace nuriham {

void setup_display_environment() {
#if defined(_WIN32)
  // Not every Windows has the call; reach it by name and ignore any failure.
  if (HMODULE user32 = LoadLibraryW(L"user32.dll")) {
    using SetAware = BOOL(WINAPI*)();
    // Through a plain function pointer type: FARPROC's own signature differs.
    const auto found = reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetProcessDPIAware"));
    if (const auto set_aware = reinterpret_cast<SetAware>(found)) set_aware();
  }
#else
  if (is_linux() && std::getenv("SDL_AUDIODRIVER") == nullptr) {
    setenv("SDL_AUDIODRIVER", "pulseaudio", 0);
  }
#endif
}

ScreenSize get_optimal_screen_size() {
  if (IS_WEB_PLATFORM) return {1440, 900};
  // The video subsystem stays up: the SDL runtime starts on top of it and
  // shuts it down with everything else.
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
  static const Settings settings = settings_for_screen(get_optimal_screen_size());
  return settings;
}

}  // namespace nuriham
