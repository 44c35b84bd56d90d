/*
 * Finds this process's resource folder once, and lists the per-user data folders for an app.
 * resource_location asks SDL for the executable's folder, or falls back to the working directory.
 * It makes that path absolute and normal, then hands it to locate_resources. locate_resources
 * chooses between that folder and ../share/nuriham by checking which one has an assets subfolder.
 * user_data_dirs builds candidate folders for each platform, appends the app name and drops
 * duplicates.
 */
#include "platform/paths.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: these build on it.
#include <knownfolders.h>
#include <shlobj.h>
#elif !defined(__EMSCRIPTEN__)
#include <pwd.h>
#include <unistd.h>
#endif

#include "platform/utf8_paths.h"

namespace nuriham {

namespace fs = std::filesystem;

ResourceLocation locate_resources(const fs::path& program_dir) {
  std::error_code ec;
  // A filesystem error counts as "not a directory" here, so a folder that cannot be examined falls
  // through to the next choice.
  if (fs::is_directory(program_dir / "assets", ec)) return {program_dir, false};
  // Example: program_dir /usr/local/bin gives /usr/local/bin/../share/nuriham, which normalises to
  // /usr/local/share/nuriham.
  const fs::path shared = (program_dir / ".." / "share" / "nuriham").lexically_normal();
  if (fs::is_directory(shared / "assets", ec)) return {shared, true};
  return {program_dir, false};
}

const ResourceLocation& resource_location() {
  // A function-local static: the lambda runs only on the first call, and every later call returns
  // the same object.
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
    // When absolute() fails, the unresolved path is used as it stands.
    const fs::path abs = fs::absolute(p, ec);
    return locate_resources((ec ? p : abs).lexically_normal());
  }();
  return location;
}

const fs::path& resource_dir() { return resource_location().dir; }

fs::path get_resource_path(const fs::path& relative_path, const fs::path& base) {
  return base / relative_path;
}

namespace {

#if defined(_WIN32)
std::optional<fs::path> known_folder(const KNOWNFOLDERID& id) {
  PWSTR folder = nullptr;
  std::optional<fs::path> found;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &folder))) found = fs::path(folder);
  CoTaskMemFree(folder);
  return found;
}
#elif !defined(__EMSCRIPTEN__)
std::optional<fs::path> home_dir() {
  // Only an absolute $HOME is taken; an unset, empty or relative one falls through to the password
  // database.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return fs::path(home);
  // No $HOME: the password database's entry.
  std::vector<char> buf(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}
#endif

}  // namespace

std::vector<fs::path> user_data_dirs(const std::string& app) {
  std::vector<fs::path> dirs;
  // Marked maybe_unused because the macOS and browser branches never call it.
  [[maybe_unused]] const auto add = [&](const fs::path& base) {
    const fs::path dir = (base / path_from_utf8(app)).lexically_normal();
    // Duplicates are compared after normalising, so $XDG_DATA_HOME set to ~/.local/share yields a
    // single entry.
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  };
#if defined(_WIN32)
  if (const auto roaming = known_folder(FOLDERID_RoamingAppData)) add(*roaming);
  if (const auto local = known_folder(FOLDERID_LocalAppData)) add(*local);
#elif defined(__APPLE__)
  // SDL's preference path is pushed as it is, without add's normalising and duplicate check.
  if (char* pref = SDL_GetPrefPath("", app.c_str())) {
    dirs.push_back(path_from_utf8(pref));
    SDL_free(pref);
  }
#elif !defined(__EMSCRIPTEN__)
  // A relative $XDG_DATA_HOME is to be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') add(data);
  if (const auto home = home_dir()) add(*home / ".local" / "share");
#endif
  return dirs;
}

}  // namespace nuriham
