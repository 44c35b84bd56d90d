#include "platform/paths.h"

#include <SDL.h>

#include <system_error>

#include "platform/utf8_paths.h"

namespace nuriham {

namespace fs = std::filesystem;

ResourceLocation locate_resources(const fs::path& program_dir) {
  std::error_code ec;
  if (fs::is_directory(program_dir / "assets", ec)) return {program_dir, false};
  const fs::path shared = (program_dir / ".." / "share" / "nuriham").lexically_normal();
  if (fs::is_directory(shared / "assets", ec)) return {shared, true};
  return {program_dir, false};
}

const ResourceLocation& resource_location() {
  static const ResourceLocation location = [] {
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
    return locate_resources((ec ? p : abs).lexically_normal());
  }();
  return location;
}

const fs::path& resource_dir() { return resource_location().dir; }

fs::path get_resource_path(const fs::path& relative_path, const fs::path& base) {
  return base / relative_path;
}

}  // namespace nuriham
