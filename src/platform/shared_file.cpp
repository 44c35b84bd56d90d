#include "platform/shared_file.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/utf8_paths.h"

namespace nuriham {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32

[[noreturn]] void fail(DWORD err, const std::string& what, const fs::path& path) {
  throw std::system_error(static_cast<int>(err), std::system_category(),
                          what + " " + path_to_utf8(path));
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

void write_and_flush(const Handle& file, const std::string& data, const fs::path& path) {
  DWORD written = 0;
  if (!WriteFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr)) {
    fail(GetLastError(), "cannot write", path);
  }
  if (written != data.size()) fail(ERROR_DISK_FULL, "cannot write", path);
  // Once written, the bytes are in the file; a failed flush is not reported,
  // since writing the record again would only duplicate it.
  FlushFileBuffers(file.get());
}

// Holds an exclusive lock on one byte far past any data of the file, which
// every writer takes before it writes: the writers take turns, while readers
// of the data itself are never blocked.
class WriterTurn {
 public:
  WriterTurn(const Handle& file, const fs::path& path) : file_(file) {
    at_.OffsetHigh = TURN_OFFSET_HIGH;
    if (!LockFileEx(file_.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at_)) {
      fail(GetLastError(), "cannot lock", path);
    }
  }
  ~WriterTurn() { UnlockFileEx(file_.get(), 0, 1, 0, &at_); }
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;

 private:
  static constexpr DWORD TURN_OFFSET_HIGH = 0x7fffffff;
  const Handle& file_;
  OVERLAPPED at_{};
};

#else

[[noreturn]] void fail(int err, const std::string& what, const fs::path& path) {
  throw std::system_error(err, std::generic_category(), what + " " + path_to_utf8(path));
}

int open_for_append(const fs::path& path, bool create) {
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Cuts away the bytes of a write that stopped part-way, so that no half line
// stays in the file; only when nothing else has been appended after them.
void undo_partial_write(int fd, std::size_t written) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  struct stat st {};
  if (end >= static_cast<off_t>(written) && ::fstat(fd, &st) == 0 && st.st_size == end) {
    [[maybe_unused]] const int rc = ::ftruncate(fd, end - static_cast<off_t>(written));
  }
}

void write_and_sync(int fd, const std::string& data, const fs::path& path) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      if (done > 0) undo_partial_write(fd, done);
      ::close(fd);
      fail(err, "cannot write", path);
    }
    done += static_cast<std::size_t>(n);
  }
  // Once write() has taken the bytes they are in the file; a failed flush is
  // not reported, since writing the record again would only duplicate it.
  ::fsync(fd);
  ::close(fd);
}

// Makes a newly created file's directory entry durable too.
void sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

#endif

}  // namespace

#ifdef _WIN32

bool append_to_existing(const fs::path& path, const std::string& data) {
  // Writing at the end of the file in turns: an append-only handle alone
  // (FILE_APPEND_DATA) does not keep two writers apart on every file system,
  // Wine's included. While another process is still creating the file
  // (below) it cannot be opened: wait for that.
  for (int attempt = 0;; ++attempt) {
    const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) {
      const WriterTurn turn(file, path);
      LARGE_INTEGER end{};
      if (!SetFilePointerEx(file.get(), end, nullptr, FILE_END)) {
        fail(GetLastError(), "cannot write", path);
      }
      write_and_flush(file, data, path);
      return true;
    }
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return false;
    if (err != ERROR_SHARING_VIOLATION || attempt == 200) fail(err, "cannot open", path);
    Sleep(10);
  }
}

bool create_complete(const fs::path& path, const std::string& data) {
  // Created exclusively and shared with no one until its data is written:
  // another process cannot open it in between, so it never sees the file
  // without its first lines. (A finished temporary file moved into place
  // would do as well on NTFS, but Wine does not make that move atomic.)
  const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) return false;
    fail(err, "cannot create", path);
  }
  write_and_flush(file, data, path);
  return true;
}

#else

bool append_to_existing(const fs::path& path, const std::string& data) {
  const int fd = open_for_append(path, /*create=*/false);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    fail(errno, "cannot open", path);
  }
  write_and_sync(fd, data, path);
  return true;
}

bool create_complete(const fs::path& path, const std::string& data) {
  // Written under a temporary name and hard-linked into place: link() fails
  // when the name exists.
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) fail(errno, "cannot create", path);
  ::fchmod(fd, 0644);
  try {
    write_and_sync(fd, data, path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  const int rc = ::link(temp.c_str(), path.c_str());
  const int err = errno;
  ::unlink(temp.c_str());
  if (rc == 0) {
    sync_directory(path.parent_path());
    return true;
  }
  if (err == EEXIST) return false;
  // A file system without hard links: an exclusive create, which leaves a
  // moment between creating and writing.
  const int excl = open_for_append(path, /*create=*/true);
  if (excl < 0) {
    if (errno == EEXIST) return false;
    fail(errno, "cannot create", path);
  }
  write_and_sync(excl, data, path);
  sync_directory(path.parent_path());
  return true;
}

#endif

}  // namespace nuriham
