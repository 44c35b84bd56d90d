// Whole-record writes to a file that several processes may append to at
// once (the session log): the system calls differ between Windows and POSIX,
// what they guarantee does not.
//
// Both operations write their data in a single write that no other
// process's append can split or overwrite, flush it to disk before
// returning, and throw std::system_error on failure. Paths are opened with
// the wide-character calls on Windows, so any folder name works.
#pragma once

#include <filesystem>
#include <string>

namespace nuriham {

// Appends `data` to the file at `path`. False, writing nothing, when the
// file does not exist. A write that stops part-way is cut back off the file
// where the system allows it (POSIX), so no half record stays behind.
bool append_to_existing(const std::filesystem::path& path, const std::string& data);

// Creates the file at `path` holding `data`, so that no other process sees
// it, or appends to it, before `data` is there: on POSIX written under a
// temporary name beside it and then linked into place; on Windows created
// exclusively and opened to no one else until written. False, leaving
// nothing behind, when the file exists already.
bool create_complete(const std::filesystem::path& path, const std::string& data);

}  // namespace nuriham
