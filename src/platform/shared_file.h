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
#include <optional>
#include <string>

namespace nuriham {

// Appends `data` to the file at `path`, on a line of its own: when the
// file's last byte is not a line feed (a line cut short, or edited by hand),
// CR LF goes first (LF alone after a lone CR). A file of 0 bytes gets
// `header_if_empty` in front. Writers take turns under a lock on the file,
// so that check and the write are one step for them. False, writing
// nothing, when the file does not exist. A write that stops part-way is cut
// back off the file where the system allows it (POSIX), so no half record
// stays behind.
bool append_to_existing(const std::filesystem::path& path, const std::string& data,
                        const std::string& header_if_empty = {});

// Creates the file at `path` holding `data`, so that no other process sees
// it, or appends to it, before `data` is there: on POSIX written under a
// temporary name beside it and then linked into place; on Windows created
// exclusively and opened to no one else until written. False, leaving
// nothing behind, when the file exists already.
// New files take the permissions the user's umask leaves of rw-rw-rw-.
bool create_complete(const std::filesystem::path& path, const std::string& data);

// Replaces the file at `path` by one holding `data` in one step: written
// under a temporary name beside it, flushed, and renamed over it, so a
// reader (or a power cut) finds either the old content or the new, whole.
// When the file is new, its directory entry is flushed too. Throws
// std::system_error, leaving the old file as it was.
void replace_file(const std::filesystem::path& path, const std::string& data);

// Removes the file at `path` (a missing one is no error) and flushes the
// removal to disk. Throws std::system_error when it stays.
void remove_file(const std::filesystem::path& path);

// The whole content of the file at `path`; no value when it cannot be read.
std::optional<std::string> read_small_file(const std::filesystem::path& path);

#ifndef _WIN32
// For tests only: the hard-link call create_complete() makes, which a test
// may point at a stand-in that fails as a file system without hard links,
// or a race with another writer, would. It is ::link unless a test changes
// it; the normal path pays one indirect call per file created.
using LinkCall = int (*)(const char* from, const char* to);
LinkCall& shared_file_link_call();
#endif

}  // namespace nuriham
