// Platform services: which platform this is, the one-time set-up at start,
// the resource directory, Korean fonts, and the mapping of mouse and touch
// presses to screen positions (in the browser through the page's canvas
// metrics).
//
// Linux and the browser build are built and tested here. The Windows and
// macOS branches (DPI awareness, system font files) sit behind the same
// functions and are written to their documented APIs, untested.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/types.h"
#include "platform/font.h"

namespace nuriham {

#if defined(__EMSCRIPTEN__)
inline constexpr std::string_view PLATFORM_ID = "emscripten";
#elif defined(_WIN32)
inline constexpr std::string_view PLATFORM_ID = "win32";
#elif defined(__APPLE__)
inline constexpr std::string_view PLATFORM_ID = "darwin";
#elif defined(__linux__)
inline constexpr std::string_view PLATFORM_ID = "linux";
#else
inline constexpr std::string_view PLATFORM_ID = "unknown";
#endif

inline constexpr bool IS_WEB_PLATFORM = PLATFORM_ID == "emscripten";

// "Windows", "macOS", "Linux", or the identifier itself.
std::string get_platform(std::string_view platform_id = PLATFORM_ID);
bool is_windows(std::string_view platform_id = PLATFORM_ID);
bool is_macos(std::string_view platform_id = PLATFORM_ID);
bool is_linux(std::string_view platform_id = PLATFORM_ID);

// Windows: declares the process DPI-aware. Linux: SDL_AUDIODRIVER defaults to pulseaudio.
void setup_display_environment();

// The directory that holds the program's files (the executable's directory).
const std::filesystem::path& resource_dir();
std::filesystem::path get_resource_path(const std::filesystem::path& relative_path,
                                        const std::filesystem::path& base = resource_dir());

// The first of the game's font files that exists under base.
std::optional<std::filesystem::path> get_font_path(
    const std::filesystem::path& base = resource_dir());
// The installed family looked up when no font file can be used.
std::string get_font_name(std::string_view platform_id = PLATFORM_ID);

struct SystemFontFace {
  std::filesystem::path file;
  int index = 0;  // face index inside a collection (.ttc)
};
// Finds an installed family by its lower-case, space-free name.
std::optional<SystemFontFace> find_system_font(std::string_view family);
// The face shipped with the program, used when nothing else can be opened.
std::filesystem::path default_font_path(const std::filesystem::path& base = resource_dir());

// Which of the routes of load_ui_font produced a font.
enum class FontRoute { file, system, builtin, none };
struct LoadedFont {
  Font font;
  FontRoute route = FontRoute::none;
};
LoadedFont load_ui_font_traced(int size, const std::filesystem::path& base,
                               std::string_view system_family);
// A font of the given size that can show Korean: a font file of the game,
// else the installed system family, else the built-in face.
Font load_ui_font(int size, const std::filesystem::path& base = resource_dir());

// The page's canvas metrics (browser build); every field may be missing.
struct CanvasMetrics {
  std::optional<double> left, top, width, height;
  std::optional<double> clientX, clientY;
  std::optional<double> viewportWidth, viewportHeight;
};
using CanvasMetricsProvider = std::function<std::optional<CanvasMetrics>()>;

// Reads window.__halvoCanvasMetrics afresh; no value outside the browser build
// and on any failure.
std::optional<CanvasMetrics> _get_web_canvas_metrics();

double _clamp(double value, double minimum, double maximum);

std::optional<ScreenPos> _map_web_client_to_screen(
    const SDL_Surface* screen, double client_x, double client_y,
    const CanvasMetricsProvider& metrics = _get_web_canvas_metrics);

// The screen position of a mouse-button or finger-down event, or no value.
std::optional<ScreenPos> get_touch_pos(
    const SDL_Event& event, const SDL_Surface* screen,
    const CanvasMetricsProvider& metrics = _get_web_canvas_metrics);

}  // namespace nuriham
