#include "platform/display.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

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

namespace {

// Whether SDL_VIDEODRIVER (one name, or a comma-separated list) names `driver`.
bool driver_requested(std::string_view driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked == nullptr) return false;
  std::string_view list(asked);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size()) {
      bool same = true;
      for (std::size_t i = 0; i < name.size(); ++i) {
        same = same && std::tolower(static_cast<unsigned char>(name[i])) == driver[i];
      }
      if (same) return true;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::optional<std::string> unreachable_display() {
  if (IS_WEB_PLATFORM) return std::nullopt;
  const char* current = SDL_GetCurrentVideoDriver();
  if (current == nullptr) return std::string("no video driver is running");
  const std::string_view driver(current);
  if ((driver == "offscreen" || driver == "dummy") && !driver_requested(driver)) {
    return "no display can be reached (SDL fell back to its " + std::string(driver) + " driver)";
  }
  return std::nullopt;
}

const Settings& load_settings() {
  static const Settings settings = settings_for_screen(get_optimal_screen_size());
  return settings;
}

}  // namespace nuriham
