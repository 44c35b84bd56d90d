#include "session/session_log.h"

#include <array>
#include <cerrno>
#include <ctime>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/paths.h"

namespace nuriham {

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 6> METRIC_NAMES{
    "levels_cleared", "correct_actions", "wrong_actions", "hints_used", "restarts", "score"};

[[noreturn]] void fail(int err, const std::string& what, const fs::path& path) {
  throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

#ifdef _WIN32

int open_for_append(const fs::path& path, bool create) {
  int fd = -1;
  const int flags = _O_WRONLY | _O_APPEND | _O_BINARY | (create ? _O_CREAT | _O_EXCL : 0);
  if (_wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) return -1;
  return fd;
}

void write_and_sync(int fd, const std::string& data, const fs::path& path) {
  const int n = _write(fd, data.data(), static_cast<unsigned>(data.size()));
  if (n < 0 || static_cast<std::size_t>(n) != data.size()) {
    const int err = n < 0 ? errno : ENOSPC;
    _close(fd);
    fail(err, "cannot write session log", path);
  }
  _commit(fd);
  _close(fd);
}

void sync_directory(const fs::path&) {}

// Creates the file holding `data`; false when it exists already. Another
// process may append between the creation and the write here.
bool create_new(const fs::path& path, const std::string& data) {
  const int fd = open_for_append(path, /*create=*/true);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    fail(errno, "cannot create session log", path);
  }
  write_and_sync(fd, data, path);
  return true;
}

#else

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
      fail(err, "cannot write session log", path);
    }
    done += static_cast<std::size_t>(n);
  }
  // Once write() has taken the bytes they are in the file; a failed flush is
  // not reported, since writing the row again would only duplicate it.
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

// Creates the file holding `data` in one step, so that no other process can
// see it, or append to it, before its header is there: the data is written
// under a temporary name beside it and then hard-linked into place. False
// when the file exists already.
bool create_new(const fs::path& path, const std::string& data) {
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) fail(errno, "cannot create session log", path);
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
    fail(errno, "cannot create session log", path);
  }
  write_and_sync(excl, data, path);
  sync_directory(path.parent_path());
  return true;
}

#endif

long long metric_or_zero(const std::vector<std::pair<std::string, long long>>& metrics,
                         const char* name) {
  for (const auto& [k, v] : metrics) {
    if (k == name) return v;
  }
  return 0;
}

}  // namespace

const std::string SessionLogger::HEADER =
    "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions,"
    "wrong_actions,hints_used,restarts,score\r\n";

std::string csv_field(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string iso_local_seconds(SessionLogger::TimePoint t) {
  const std::time_t secs =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &secs);
#else
  localtime_r(&secs, &tm);
#endif
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

SessionLogger::SessionLogger(std::string key, std::optional<fs::path> dir, Clock clock)
    : game_key(std::move(key)),
      log_dir(dir ? *dir : default_log_dir()),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

fs::path SessionLogger::default_log_dir() { return resource_dir() / "session_logs"; }

std::string SessionLogger::file_name() const { return game_key + "_sessions.csv"; }

fs::path SessionLogger::file_path() const { return log_dir / file_name(); }

SessionLogger::TimePoint SessionLogger::now() const { return clock_(); }

void SessionLogger::start(const std::string& language) {
  fs::create_directories(log_dir);
  if (!fs::is_directory(log_dir)) fail(ENOTDIR, "cannot create session log directory", log_dir);
  begin(language);
}

void SessionLogger::begin(const std::string& language) {
  active = true;
  started_at = clock_();
  metrics.clear();
  for (const char* name : METRIC_NAMES) metrics.emplace_back(name, 0);
  metadata = {{"language", language}};
}

void SessionLogger::increment(const std::string& key, long long amount) {
  if (!active) return;
  for (auto& [k, v] : metrics) {
    if (k == key) {
      v += amount;
      return;
    }
  }
  metrics.emplace_back(key, amount);
}

void SessionLogger::set_metric(const std::string& key, long long value) {
  if (!active) return;
  for (auto& [k, v] : metrics) {
    if (k == key) {
      v = value;
      return;
    }
  }
  metrics.emplace_back(key, value);
}

void SessionLogger::set_metadata(const std::string& key, const std::string& value) {
  if (!active) return;
  for (auto& [k, v] : metadata) {
    if (k == key) {
      v = value;
      return;
    }
  }
  metadata.emplace_back(key, value);
}

std::string SessionLogger::make_row(const std::string& status, TimePoint ended_at) const {
  const TimePoint started = started_at.value_or(ended_at);
  const double duration = std::chrono::duration<double>(ended_at - started).count();
  std::string language = "ko";
  for (const auto& [k, v] : metadata) {
    if (k == "language") language = v;
  }
  std::string row = csv_field(game_key) + "," + csv_field(status) + "," +
                    iso_local_seconds(started) + "," + iso_local_seconds(ended_at) + "," +
                    std::to_string(static_cast<long long>(duration)) + "," + csv_field(language);
  for (const char* name : METRIC_NAMES) row += "," + std::to_string(metric_or_zero(metrics, name));
  return row + "\r\n";
}

void SessionLogger::append_rows(const fs::path& path, const std::string& rows) {
  // Only the write that creates the file carries the header; when two
  // processes race to create it, the loser appends its rows to the winner's.
  for (int attempt = 0;; ++attempt) {
    const int fd = open_for_append(path, /*create=*/false);
    if (fd >= 0) {
      write_and_sync(fd, rows, path);
      return;
    }
    if (errno != ENOENT || attempt == 3) fail(errno, "cannot open session log", path);
    if (create_new(path, HEADER + rows)) return;
  }
}

void SessionLogger::finish(const std::string& status) {
  if (!active || !started_at) return;
  append_rows(file_path(), make_row(status, clock_()));
  reset();
}

void SessionLogger::reset() {
  active = false;
  started_at.reset();
  metrics.clear();
  metadata.clear();
}

}  // namespace nuriham
