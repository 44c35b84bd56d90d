// The display at start: the one-time platform set-up, and the desktop size
// that the window and type sizes follow.
//
// Linux and the browser build are built and tested here. The Windows branch
// (DPI awareness) is built and runs under Wine, which shows no effect of it:
// Wine calls every process DPI-aware.
#pragma once

#include <optional>
#include <string>

#include "core/settings.h"

namespace nuriham {

// Windows: declares the process DPI-aware. Linux: SDL_AUDIODRIVER defaults to
// pulseaudio. Any failure is ignored.
void setup_display_environment();

// Reads the desktop size (initialising SDL's video if needed) and returns the
// window size; the browser build and every failure give 1440 x 900.
ScreenSize get_optimal_screen_size();

// Why no window can be shown, or no value when one can: SDL runs on its
// "offscreen" or "dummy" video driver without SDL_VIDEODRIVER having asked
// for it (it falls back to them when no display server answers). Call once
// SDL's video is up.
std::optional<std::string> unreachable_display();

// The process's settings: computed on first use and never changed afterwards.
const Settings& load_settings();

}  // namespace nuriham
