#include "platform/shared_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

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

namespace {

// What goes in front of a record appended after `last`, the file's last
// byte, so that the record starts a line of its own.
std::string line_start_after(char last) {
  if (last == '\n') return {};
  if (last == '\r') return "\n";
  return "\r\n";
}

// A name beside `path` that no other writer uses: this process's id and a
// count.
fs::path temporary_beside(const fs::path& path, unsigned long pid) {
  static std::atomic<unsigned> count{0};
  const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path name = path;
  name += ".tmp-" + std::to_string(pid) + "-" + std::to_string(count.fetch_add(1)) + "-" +
          std::to_string(static_cast<unsigned long long>(tick) % 1000000);
  return name;
}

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

// New files are asked for as rw-rw-rw-: open() takes the umask off that.
constexpr mode_t NEW_FILE_MODE = 0666;

int open_retrying(const fs::path& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, NEW_FILE_MODE);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int open_for_append(const fs::path& path, bool create) {
  if (create) return open_retrying(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
  // Read access too, for a look at the last byte; a file the user may only
  // write is appended to without it.
  const int fd = open_retrying(path, O_RDWR | O_APPEND);
  if (fd >= 0 || errno != EACCES) return fd;
  return open_retrying(path, O_WRONLY | O_APPEND);
}

// Waits a few seconds at most for the writers' turn: an exclusive lock on
// the whole file, released when the descriptor is closed. A lock that stays
// taken longer (a stuck or hostile process), or a file system without
// locks, does not stop the append: O_APPEND alone still keeps each write
// whole.
void take_writers_turn(int fd) {
  for (int tries = 0; tries < 300; ++tries) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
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

bool append_to_existing(const fs::path& path, const std::string& data,
                        const std::string& header_if_empty) {
  // Writing at the end of the file in turns: an append-only handle alone
  // (FILE_APPEND_DATA) does not keep two writers apart on every file system,
  // Wine's included. While another process is still creating the file
  // (below) it cannot be opened: wait for that.
  for (int attempt = 0;; ++attempt) {
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) {
      const WriterTurn turn(file, path);
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(file.get(), &size)) fail(GetLastError(), "cannot read", path);
      std::string prefix;
      if (size.QuadPart == 0) {
        prefix = header_if_empty;
      } else {
        OVERLAPPED at{};
        const auto last_at = static_cast<unsigned long long>(size.QuadPart - 1);
        at.Offset = static_cast<DWORD>(last_at & 0xffffffffULL);
        at.OffsetHigh = static_cast<DWORD>(last_at >> 32);
        char last = '\n';
        DWORD got = 0;
        if (ReadFile(file.get(), &last, 1, &got, &at) && got == 1) prefix = line_start_after(last);
      }
      LARGE_INTEGER end{};
      if (!SetFilePointerEx(file.get(), end, nullptr, FILE_END)) {
        fail(GetLastError(), "cannot write", path);
      }
      write_and_flush(file, prefix + data, path);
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

void replace_file(const fs::path& path, const std::string& data) {
  const fs::path temp = temporary_beside(path, GetCurrentProcessId());
  {
    const Handle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) fail(GetLastError(), "cannot create", temp);
    try {
      write_and_flush(file, data, temp);
    } catch (...) {
      DeleteFileW(temp.c_str());
      throw;
    }
  }
  if (!MoveFileExW(temp.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD err = GetLastError();
    DeleteFileW(temp.c_str());
    fail(err, "cannot replace", path);
  }
}

void remove_file(const fs::path& path) {
  if (!DeleteFileW(path.c_str())) {
    const DWORD err = GetLastError();
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) {
      fail(err, "cannot remove", path);
    }
  }
}

#else

bool append_to_existing(const fs::path& path, const std::string& data,
                        const std::string& header_if_empty) {
  const int fd = open_for_append(path, /*create=*/false);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    fail(errno, "cannot open", path);
  }
  take_writers_turn(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    fail(err, "cannot read", path);
  }
  std::string prefix;
  char last = '\n';
  if (st.st_size == 0) {
    prefix = header_if_empty;
  } else if (::pread(fd, &last, 1, st.st_size - 1) == 1) {
    prefix = line_start_after(last);
  }
  write_and_sync(fd, prefix + data, path);  // closes fd, which ends the turn
  return true;
}

namespace {
LinkCall link_call = &::link;
}  // namespace

LinkCall& shared_file_link_call() { return link_call; }

bool create_complete(const fs::path& path, const std::string& data) {
  // Written under a temporary name and hard-linked into place: link() fails
  // when the name exists.
  const fs::path temp = temporary_beside(path, static_cast<unsigned long>(::getpid()));
  const int fd = open_retrying(temp, O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) fail(errno, "cannot create", path);
  try {
    write_and_sync(fd, data, path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  const int rc = shared_file_link_call()(temp.c_str(), path.c_str());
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

void replace_file(const fs::path& path, const std::string& data) {
  struct stat st {};
  const bool is_new = ::stat(path.c_str(), &st) != 0;
  const fs::path temp = temporary_beside(path, static_cast<unsigned long>(::getpid()));
  const int fd = open_retrying(temp, O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) fail(errno, "cannot create", temp);
  try {
    write_and_sync(fd, data, temp);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    fail(err, "cannot replace", path);
  }
  // Replacing a name keeps it through a power cut on the usual Linux file
  // systems; a new name needs its directory flushed.
  if (is_new) sync_directory(path.parent_path());
}

void remove_file(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return;
    fail(errno, "cannot remove", path);
  }
  sync_directory(path.parent_path());
}

#endif

std::optional<std::string> read_small_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace nuriham
