// Which platform the program was built for, and the one flag that tells the
// browser build from the desktop.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace nuriham
