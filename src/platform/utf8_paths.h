// File-system paths from and to UTF-8 text.
//
// SDL hands out paths as UTF-8 (SDL_GetBasePath, SDL_GetPrefPath) and takes
// UTF-8 file names (SDL_RWFromFile, and so TTF_OpenFont and IMG_Load, which
// open files through it with the wide-character calls on Windows). A
// std::filesystem::path made from, or turned into, a plain std::string uses
// the system's narrow encoding instead, which on Windows is the ANSI code
// page: a folder such as C:\Users\김순자\ comes out garbled there. Every
// path that crosses between the two goes through these.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nuriham {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace nuriham
