#include "platform/paths.h"

#include <SDL.h>

#include <system_error>

#include "platform/utf8_paths.h"

namespace nuriham {

namespace fs = std::filesystem;

const fs::path& resource_dir() {
  static const fs::path dir = [] {
    fs::path p;
    if (char* base = SDL_GetBasePath()) {
      p = path_from_utf8(base);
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

}  // namespace nuriham
