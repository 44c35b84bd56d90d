// A lock file: held by one process at a time, and let go by the system when
// that process ends in any way, a kill or a crash included. It tells a live
// owner from a dead one without guessing from time stamps or process ids.
//
// POSIX: flock() on the file. Windows: LockFileEx on its first byte, with
// the file open for sharing and deleting; built for Windows and run under
// Wine, not on a real Windows here.
#pragma once

#include <filesystem>
#include <optional>

namespace nuriham {

class FileLock {
 public:
  // Creates the file at `path`, which must not exist yet, and holds its
  // lock. Throws std::system_error.
  static FileLock create(const std::filesystem::path& path);
  // Takes the lock of the existing file at `path` without waiting. No value
  // when the file is missing, another process holds its lock, or the path
  // no longer names the file that was locked (its owner removed it meanwhile).
  static std::optional<FileLock> try_take(const std::filesystem::path& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Lets the lock go, leaving the file.
  ~FileLock();

  const std::filesystem::path& path() const { return path_; }
  // Removes the file, then lets the lock go; whoever opened the file before
  // then finds, once it holds the lock, that the path names it no more.
  void remove();

 private:
#ifdef _WIN32
  using Handle = void*;
  static constexpr Handle NONE = nullptr;
#else
  using Handle = int;
  static constexpr Handle NONE = -1;
#endif
  FileLock(std::filesystem::path path, Handle handle) : path_(std::move(path)), handle_(handle) {}
  void release() noexcept;

  std::filesystem::path path_;
  Handle handle_ = NONE;
};

}  // namespace nuriham
