/*
 * Maps a build's platform identifier to a display name by its prefix: "win32" gives "Windows",
 * while an unmatched one such as "emscripten" comes back unchanged.
 */
#include "core/platform_id.h"

namespace nuriham {

std::string get_platform(std::string_view platform_id) {
  if (platform_id.starts_with("win")) return "Windows";
  if (platform_id.starts_with("darwin")) return "macOS";
  if (platform_id.starts_with("linux")) return "Linux";
  return std::string(platform_id);
}

bool is_windows(std::string_view platform_id) { return platform_id.starts_with("win"); }
bool is_macos(std::string_view platform_id) { return platform_id.starts_with("darwin"); }
bool is_linux(std::string_view platform_id) { return platform_id.starts_with("linux"); }

}  // namespace nuriham
