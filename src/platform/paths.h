// Where the program's files are: the resource directory beside the
// executable, and paths under it.
#pragma once

#include <filesystem>

namespace nuriham {

// The directory that holds the program's files (the executable's directory).
const std::filesystem::path& resource_dir();
std::filesystem::path get_resource_path(const std::filesystem::path& relative_path,
                                        const std::filesystem::path& base = resource_dir());

}  // namespace nuriham
