/*
 * Gathers platform services: naming the platform from an identifier prefix, start-up environment
 * set-up, resource paths, Korean font lookup and loading, and mapping pointer events to screen
 * positions. Font loading tries three routes in turn: a bundled file, then an installed family,
 * then the shipped default face. It reports which route succeeded. Pointer mapping reads the
 * browser page's canvas metrics through a provider that callers may replace. It scales client
 * coordinates into the screen surface's size, and falls back to SDL's own coordinates when the
 * metrics are unusable.
 */
#include "platform/platform_utils.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#elif defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <fontconfig/fontconfig.h>
#endif

namespace nuriham {

namespace fs = std::filesystem;

// Matched by prefix, so both "win32" and "win64" give Windows, while an identifier such as
// "freebsd" comes back unchanged.
std::string get_platform(std::string_view platform_id) {
  if (platform_id.starts_with("win")) return "Windows";
  if (platform_id.starts_with("darwin")) return "macOS";
  if (platform_id.starts_with("linux")) return "Linux";
  return std::string(platform_id);
}

bool is_windows(std::string_view platform_id) { return platform_id.starts_with("win"); }
bool is_macos(std::string_view platform_id) { return platform_id.starts_with("darwin"); }
bool is_linux(std::string_view platform_id) { return platform_id.starts_with("linux"); }

void setup_display_environment() {
#if defined(_WIN32)
  // Not every Windows has the call; reach it by name and ignore any failure.
  if (HMODULE user32 = LoadLibraryA("user32.dll")) {
    using SetAware = BOOL(WINAPI*)();
    if (auto fn = reinterpret_cast<SetAware>(GetProcAddress(user32, "SetProcessDPIAware"))) fn();
  }
#else
  // The getenv check leaves a user's own SDL_AUDIODRIVER untouched; setenv's last argument of 0
  // would keep it as well.
  if (is_linux() && std::getenv("SDL_AUDIODRIVER") == nullptr) {
    setenv("SDL_AUDIODRIVER", "pulseaudio", 0);
  }
#endif
}

const fs::path& resource_dir() {
  // Computed once, on the first call: SDL's base path, else the working directory, made absolute
  // when possible and then normalised.
  static const fs::path dir = [] {
    fs::path p;
    if (char* base = SDL_GetBasePath()) {
      p = fs::path(base);
      SDL_free(base);
    } else {
      std::error_code ec;
      p = fs::current_path(ec);
    }
    std::error_code ec;
    const fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal();
  }();
  return dir;
}

fs::path get_resource_path(const fs::path& relative_path, const fs::path& base) {
  return base / relative_path;
}

std::optional<fs::path> get_font_path(const fs::path& base) {
  // Checked in this order, and the first file that exists wins: the assets/fonts copy, then a
  // loose malgun.ttf, then the Noto file.
  static const std::array<fs::path, 3> candidates{fs::path("assets") / "fonts" / "malgun.ttf",
                                                  fs::path("malgun.ttf"),
                                                  fs::path("NotoSansKR-VF.ttf")};
  for (const auto& rel : candidates) {
    const fs::path full = get_resource_path(rel, base);
    std::error_code ec;
    // An error from exists() counts as absent, so the next candidate is tried.
    if (fs::exists(full, ec)) return full;
  }
  return std::nullopt;
}

std::string get_font_name(std::string_view platform_id) {
  // These names are already in the squashed form that find_system_font compares against.
  if (is_windows(platform_id)) return "malgungothic";
  if (is_macos(platform_id)) return "applegothic";
  return "notosanscjkkr";
}

namespace {

// Lower case without spaces: the form in which families are named here.
std::string squash_name(std::string_view name) {
  std::string out;
  // Example: "Malgun Gothic" becomes "malgungothic"; only the space character is dropped, not
  // tabs.
  for (const char c : name) {
    if (c == ' ') continue;
    // The cast to unsigned char keeps bytes above 127 inside tolower's valid domain, since a
    // negative char value would be outside it.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

TtfFontPtr open_face(const fs::path& file, int size, int index) {
  return TtfFontPtr(TTF_OpenFontIndex(file.string().c_str(), size, index));
}

}  // namespace

std::optional<SystemFontFace> find_system_font(std::string_view family) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // If fontconfig cannot initialise, no system font is reported.
  if (!FcInit()) return std::nullopt;
  const std::string wanted = squash_name(family);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
  // Configuration and default substitution must run before FcFontMatch, so that the pattern
  // carries the defaults the match depends on.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // The query pattern is no longer needed once the match exists; the match is a separate pattern
  // and is destroyed further down.
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;

  // fontconfig always offers its best guess; take it only when it is the family asked for.
  std::optional<SystemFontFace> found;
  bool same_family = false;
  FcChar8* name = nullptr;
  // A face can list several family names; it is accepted if any one of them squashes to the wanted
  // name.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (squash_name(reinterpret_cast<const char*>(name)) == wanted) same_family = true;
  }
  FcChar8* file = nullptr;
  int index = 0;
  if (same_family && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // A missing index falls back to 0, the first face in the file.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = SystemFontFace{fs::path(reinterpret_cast<const char*>(file)), index};
  }
  FcPatternDestroy(match);
  return found;
#else
  // Windows and macOS keep their fonts as files in known folders.
  struct Known {
    std::string_view family;
    std::string_view file;
  };
  // Only these two families can be found on these platforms; any other name returns no value.
  static constexpr std::array<Known, 2> known{
      {{"malgungothic", "malgun.ttf"}, {"applegothic", "AppleGothic.ttf"}}};
  std::vector<fs::path> dirs;
#if defined(_WIN32)
  // Without WINDIR the directory list stays empty, so nothing is found.
  if (const char* windir = std::getenv("WINDIR")) dirs.emplace_back(fs::path(windir) / "Fonts");
#elif defined(__APPLE__)
  dirs = {"/System/Library/Fonts/Supplemental", "/System/Library/Fonts", "/Library/Fonts"};
#endif
  const std::string wanted = squash_name(family);
  for (const auto& k : known) {
    if (k.family != wanted) continue;
    for (const auto& d : dirs) {
      std::error_code ec;
      // The first directory that holds the file wins; the index is 0, the first face in the file.
      if (fs::exists(d / k.file, ec)) return SystemFontFace{d / k.file, 0};
    }
  }
  return std::nullopt;
#endif
}

fs::path default_font_path(const fs::path& base) {
  return get_resource_path(fs::path("assets") / "fonts" / "default" / "NanumGothic.ttf", base);
}

LoadedFont load_ui_font_traced(int size, const fs::path& base, std::string_view system_family) {
  // Initialises TTF before any face is opened, and only if it is not running already.
  if (TTF_WasInit() == 0) TTF_Init();
  if (const auto path = get_font_path(base)) {
    // A file that exists but fails to open does not end the search; the system route is tried
    // next.
    if (auto face = open_face(*path, size, 0))
      return {Font(std::move(face), size), FontRoute::file};
  }
  if (const auto sys = find_system_font(system_family)) {
    if (auto face = open_face(sys->file, size, sys->index)) {
      return {Font(std::move(face), size), FontRoute::system};
    }
  }
  if (auto face = open_face(default_font_path(base), size, 0)) {
    return {Font(std::move(face), size), FontRoute::builtin};
  }
  // All three routes failed: the result is a default-constructed Font with route none.
  return {};
}

Font load_ui_font(int size, const fs::path& base) {
  // Only the font is kept; the route is discarded.
  return std::move(load_ui_font_traced(size, base, get_font_name()).font);
}

#if defined(__EMSCRIPTEN__)
// Fills out[0..7] with the metrics (NaN for a missing or null field); 0 when
// the page has no metrics object or reading it fails.
// JavaScript inside, which the C++ formatter would break.
// clang-format off
EM_JS(int, nuriham_read_canvas_metrics, (double* out), {
  try {
    var m = window["__halvoCanvasMetrics"];
    if (m === undefined || m === null) return 0;
    var keys = ["left", "top", "width", "height", "clientX", "clientY", "viewportWidth",
                "viewportHeight"];
    for (var i = 0; i < 8; i++) {
      var v = m[keys[i]];
      HEAPF64[(out >> 3) + i] = (v === null || v === undefined) ? NaN : Number(v);
    }
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on
#endif

std::optional<CanvasMetrics> _get_web_canvas_metrics() {
#if defined(__EMSCRIPTEN__)
  double v[8];
  // Zero means there is no metrics object or the JavaScript threw; the whole set is then absent.
  if (!nuriham_read_canvas_metrics(v)) return std::nullopt;
  // NaN marks a field the page left missing or null, so it becomes an empty optional.
  auto field = [](double d) -> std::optional<double> {
    if (std::isnan(d)) return std::nullopt;
    return d;
  };
  return CanvasMetrics{field(v[0]), field(v[1]), field(v[2]), field(v[3]),
                       field(v[4]), field(v[5]), field(v[6]), field(v[7])};
#else
  return std::nullopt;
#endif
}

double _clamp(double value, double minimum, double maximum) {
  // Example: _clamp(1.3, 0, 1) gives 1, and _clamp(-0.2, 0, 1) gives 0.
  return std::max(minimum, std::min(maximum, value));
}

namespace {

// Zero counts as unusable because width and height serve as divisors in map_client.
bool usable(const std::optional<double>& v) { return v.has_value() && *v != 0.0; }

std::optional<ScreenPos> map_client(const CanvasMetrics& m, const SDL_Surface* screen,
                                    double client_x, double client_y) {
  // Width and height must be present and non-zero, and a surface is needed for its size.
  if (!usable(m.width) || !usable(m.height) || screen == nullptr) return std::nullopt;
  // The page gives the four together; a missing edge counts as 0.
  const double rel_x = _clamp((client_x - m.left.value_or(0.0)) / *m.width, 0.0, 1.0);
  const double rel_y = _clamp((client_y - m.top.value_or(0.0)) / *m.height, 0.0, 1.0);
  // Example: canvas left 100, width 400 and client x 300 give rel_x 0.5, which on a 640-wide
  // screen is x 320; x reaches 640 only at the clamped right edge.
  return ScreenPos{static_cast<int>(rel_x * screen->w), static_cast<int>(rel_y * screen->h)};
}

}  // namespace

std::optional<ScreenPos> _map_web_client_to_screen(const SDL_Surface* screen, double client_x,
                                                   double client_y,
                                                   const CanvasMetricsProvider& metrics) {
  // An empty provider function is treated as "no metrics" instead of being called.
  const auto m = metrics ? metrics() : std::nullopt;
  if (!m) return std::nullopt;
  return map_client(*m, screen, client_x, client_y);
}

std::optional<ScreenPos> get_touch_pos(const SDL_Event& event, const SDL_Surface* screen,
                                       const CanvasMetricsProvider& metrics) {
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    // Mouse events already carry window coordinates, which are used directly without consulting
    // the page metrics.
    return ScreenPos{event.button.x, event.button.y};
  }
  const bool is_finger =
      event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP || event.type == SDL_FINGERMOTION;
  if (!is_finger) return std::nullopt;

  if (const auto m = metrics ? metrics() : std::nullopt) {
    // First choice: the client position the page itself recorded for the touch.
    if (m->clientX && m->clientY) {
      if (auto pos = map_client(*m, screen, *m->clientX, *m->clientY)) return pos;
    }
    // Second choice: SDL's normalised finger position scaled by the page viewport into client
    // coordinates; for example, 0.25 of an 800-wide viewport is client x 200.
    if (usable(m->viewportWidth) && usable(m->viewportHeight)) {
      if (auto pos = map_client(*m, screen, event.tfinger.x * *m->viewportWidth,
                                event.tfinger.y * *m->viewportHeight)) {
        return pos;
      }
    }
  }
  // Last resort: the normalised finger position, clamped to 0..1, scaled straight onto the
  // surface; x 0.5 on a 640-wide screen gives 320.
  if (screen == nullptr) return std::nullopt;
  return ScreenPos{static_cast<int>(_clamp(event.tfinger.x, 0.0, 1.0) * screen->w),
                   static_cast<int>(_clamp(event.tfinger.y, 0.0, 1.0) * screen->h)};
}

}  // namespace nuriham
