/*
 * Implements FileLock per platform: flock() on POSIX and a one-byte LockFileEx on Windows. create
 * makes a new file and locks it, and try_take locks an existing file without waiting. Because
 * remove unlinks the file before letting go, a waiter may end up holding the lock of an orphaned
 * file. So try_take checks, once locked, that the path still names the same file. Moves pass the
 * handle on and leave NONE behind, so only one object ever releases it.
 */
#include "platform/file_lock.h"

#include <cerrno>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/utf8_paths.h"

namespace nuriham {

namespace fs = std::filesystem;

// The moved-from object keeps NONE, so its destructor releases nothing.
FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, NONE)) {}

// Any lock this object held is let go before it takes over the other's.
FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, NONE);
  }
  return *this;
}

FileLock::~FileLock() { release(); }

#ifdef _WIN32

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool lock_first_byte(HANDLE h) {
  // A zeroed OVERLAPPED puts the one-byte range at offset 0; FAIL_IMMEDIATELY makes a held lock an
  // error instead of a wait.
  OVERLAPPED at{};
  return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Two handles name the same file when the volume serial and both halves of the file index match.
bool same_file(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  return GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace

FileLock FileLock::create(const fs::path& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "cannot create " + path_to_utf8(path));
  }
  // The new file is deleted when it cannot be locked, so that no unlocked file is left at the
  // path.
  if (!lock_first_byte(h)) {
    const DWORD err = GetLastError();
    CloseHandle(h);
    DeleteFileW(path.c_str());
    throw std::system_error(static_cast<int>(err), std::system_category(),
                            "cannot lock " + path_to_utf8(path));
  }
  return FileLock(path, h);
}

std::optional<FileLock> FileLock::try_take(const fs::path& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  // Wrapping the handle before locking lets every early return close it through the destructor.
  FileLock lock(path, h);
  if (!lock_first_byte(h)) return std::nullopt;
  // Opened with no access rights only to learn which file the path names now; if the path is gone,
  // the open fails and the lock is not taken.
  HANDLE again = CreateFileW(path.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (again == INVALID_HANDLE_VALUE) return std::nullopt;
  const bool same = same_file(h, again);
  CloseHandle(again);
  if (!same) return std::nullopt;
  return lock;
}

void FileLock::remove() {
  // Deleting before releasing is what makes try_take's identity check see the removal.
  DeleteFileW(path_.c_str());
  release();
}

void FileLock::release() noexcept {
  if (handle_ == NONE) return;
  OVERLAPPED at{};
  // Unlocks the same one-byte range at offset 0 that lock_first_byte took.
  UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &at);
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = NONE;
}

#else

FileLock FileLock::create(const fs::path& path) {
  int fd = -1;
  do {
    // O_EXCL makes the open fail when the path exists, and O_CLOEXEC keeps the descriptor, and
    // with it the lock, out of child processes; the loop retries only when a signal interrupted
    // the open.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot create " + path_to_utf8(path));
  }
  // LOCK_NB turns a lock held elsewhere into an immediate failure instead of a wait.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(path.c_str());
    throw std::system_error(err, std::generic_category(), "cannot lock " + path_to_utf8(path));
  }
  return FileLock(path, fd);
}

std::optional<FileLock> FileLock::try_take(const fs::path& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  // Wrapped before locking, so each nullopt return below closes the descriptor.
  FileLock lock(path, fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return std::nullopt;
  // Its owner may have removed the file between our open and our lock.
  struct stat held {};
  struct stat named {};
  // A failed stat, as when the path no longer exists, also counts as a lost file.
  if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    return std::nullopt;
  }
  return lock;
}

void FileLock::remove() {
  ::unlink(path_.c_str());
  // The unlink happens first, while the lock is still held.
  release();
}

void FileLock::release() noexcept {
  if (handle_ == NONE) return;
  ::close(handle_);  // closing the descriptor lets the lock go
  handle_ = NONE;
}

#endif

}  // namespace nuriham
