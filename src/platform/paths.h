// Where the program's files are: the resource directory (beside the
// executable, or in share/nuriham for an installed copy), and paths under it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nuriham {

// Where the program's resource files are. A program run from its build tree,
// a copied folder or an unpacked package has them beside itself; a copy
// installed under a prefix (PREFIX/bin/nuriham) has them in
// PREFIX/share/nuriham and cannot write beside itself.
struct ResourceLocation {
  std::filesystem::path dir;
  bool installed = false;
};
// Beside `program_dir` when assets/ is there, else PROGRAM_DIR/../share/nuriham
// when its assets/ is there, else beside `program_dir` all the same.
ResourceLocation locate_resources(const std::filesystem::path& program_dir);
// The location of this process's resources, found once.
const ResourceLocation& resource_location();
const std::filesystem::path& resource_dir();
std::filesystem::path get_resource_path(const std::filesystem::path& relative_path,
                                        const std::filesystem::path& base = resource_dir());

// The per-user data folders for `app`, most preferred first; none of them is
// created here. Linux and other POSIX systems: $XDG_DATA_HOME/app (when
// set to an absolute path), then ~/.local/share/app. Windows: the roaming
// and the local application data folders. macOS: SDL's preference folder.
std::vector<std::filesystem::path> user_data_dirs(const std::string& app);

}  // namespace nuriham
