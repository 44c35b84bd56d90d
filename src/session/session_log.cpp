/*
 * Keeps the counters of one play-through in a SessionLogger and turns them into one CSV row
 * appended to the game's session file. start() or begin() opens a session with the six fixed
 * counters at zero and the language as metadata. increment, set_metric and set_metadata change it
 * only while it is active. finish() builds the row through make_row and make_session_row, appends
 * it with append_rows and only then returns to idle. snapshot() copies the session under way so
 * that a row can be written for it later, and make_session_row formats any snapshot in the
 * header's column order.
 */
#include "session/session_log.h"

#include <SDL.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/paths.h"
#include "platform/shared_file.h"
#include "platform/utf8_paths.h"

namespace nuriham {

namespace fs = std::filesystem;

namespace {

// The six counters every row carries, in the order of HEADER's last six columns; begin() seeds
// them, and snapshot() and make_session_row() read them in this order.
constexpr std::array<const char*, 6> METRIC_NAMES{
    "levels_cleared", "correct_actions", "wrong_actions", "hints_used", "restarts", "score"};

// A linear search by name; a counter never set reads as 0, so a row always has all six columns.
long long metric_or_zero(const std::vector<std::pair<std::string, long long>>& metrics,
                         const char* name) {
  for (const auto& [k, v] : metrics) {
    if (k == name) return v;
  }
  return 0;
}

}  // namespace

// Twelve columns: the six fixed fields that make_session_row writes first, then METRIC_NAMES.
const std::string SessionLogger::HEADER =
    "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions,"
    "wrong_actions,hints_used,restarts,score\r\n";

// Example: a,b becomes "a,b" and say "hi" becomes "say ""hi""", while plain text such as ko is
// returned unchanged.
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
  // Flooring to whole seconds first makes 10:02:07.9 print as 10:02:07; to_time_t alone may round
  // or truncate, depending on the implementation.
  const std::time_t secs =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  // The reentrant forms fill this local tm instead of a shared static one; Windows takes the
  // arguments in the opposite order.
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &secs);
#else
  localtime_r(&secs, &tm);
#endif
  // The formatted text is 19 characters plus the terminator for four-digit years.
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// An absent directory falls back to default_log_dir(), resolved at construction, and an empty
// Clock falls back to the system clock, so clock_ is always callable.
SessionLogger::SessionLogger(std::string key, std::optional<fs::path> dir, Clock clock)
    : game_key(std::move(key)),
      log_dir(dir ? *dir : default_log_dir()),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

std::optional<fs::path> user_session_log_dir() {
  // SDL returns a writable per-user directory and creates it, or null on failure; the string must
  // be released with SDL_free, so the path is built before it is freed.
  char* pref = SDL_GetPrefPath("", "nuriham");
  if (pref == nullptr) return std::nullopt;
  fs::path dir = path_from_utf8(pref) / "session_logs";
  SDL_free(pref);
  return dir;
}

fs::path SessionLogger::default_log_dir(const ResourceLocation& where) {
  // Rows go to the per-user directory from the first one, rather than after a
  // failed write beside the program: run by an administrator, a copy under
  // /usr could otherwise write into the system's directories.
  if (where.installed) {
    // When SDL offers no such directory, an installed copy still uses the one beside the program.
    if (auto dir = user_session_log_dir()) return *dir;
  }
  return where.dir / "session_logs";
}

std::string SessionLogger::file_name() const { return game_key + "_sessions.csv"; }

fs::path SessionLogger::file_path() const { return log_dir / file_name(); }

SessionLogger::TimePoint SessionLogger::now() const { return clock_(); }

void SessionLogger::start(const std::string& language) {
  // The is_directory check turns any outcome that leaves no directory there, such as a regular
  // file with that name, into a system_error with ENOTDIR before the session begins.
  fs::create_directories(log_dir);
  if (!fs::is_directory(log_dir)) {
    throw std::system_error(ENOTDIR, std::generic_category(),
                            "cannot create session log directory " + path_to_utf8(log_dir));
  }
  begin(language);
}

void SessionLogger::begin(const std::string& language) {
  // Calling begin during a session discards its counts without writing a row.
  active = true;
  started_at = clock_();
  metrics.clear();
  for (const char* name : METRIC_NAMES) metrics.emplace_back(name, 0);
  metadata = {{"language", language}};
}

void SessionLogger::increment(const std::string& key, long long amount) {
  // Changes made while idle are dropped; a name outside METRIC_NAMES is stored but never reaches a
  // row, because rows read only the six fixed names.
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
  // Keys stay unique; only the "language" entry is read back, by snapshot().
  if (!active) return;
  for (auto& [k, v] : metadata) {
    if (k == key) {
      v = value;
      return;
    }
  }
  metadata.emplace_back(key, value);
}

std::optional<SessionSnapshot> SessionLogger::snapshot(TimePoint last_answer_at) const {
  // With no language entry, the snapshot keeps its default "ko".
  if (!active || !started_at) return std::nullopt;
  SessionSnapshot s;
  s.game_key = game_key;
  for (const auto& [k, v] : metadata) {
    if (k == "language") s.language = v;
  }
  s.started_at = *started_at;
  s.last_answer_at = last_answer_at;
  // Only the six fixed counters are copied, 0 where missing, so a snapshot carries exactly the
  // file's columns.
  for (const char* name : METRIC_NAMES) s.metrics.emplace_back(name, metric_or_zero(metrics, name));
  return s;
}

std::string SessionLogger::make_row(const std::string& status, TimePoint ended_at) const {
  SessionSnapshot s = snapshot(ended_at).value_or(SessionSnapshot{});
  // Example: idle at 10:02:07 gives both times 10:02:07, a duration of 0, the language "ko" and
  // all six counters at 0.
  if (!active || !started_at) {
    // Idle: a row of defaults, started and ended at `ended_at`.
    s.game_key = game_key;
    s.started_at = s.last_answer_at = ended_at;
    for (const char* name : METRIC_NAMES) s.metrics.emplace_back(name, 0);
  }
  return make_session_row(s, status, ended_at);
}

std::string make_session_row(const SessionSnapshot& s, const std::string& status,
                             SessionLogger::TimePoint ended_at) {
  // The cast truncates toward zero: 125.9 s is written as 125, and an end earlier than the start
  // gives a negative count.
  const double duration = std::chrono::duration<double>(ended_at - s.started_at).count();
  std::string row = csv_field(s.game_key) + "," + csv_field(status) + "," +
                    iso_local_seconds(s.started_at) + "," + iso_local_seconds(ended_at) + "," +
                    std::to_string(static_cast<long long>(duration)) + "," + csv_field(s.language);
  for (const char* name : METRIC_NAMES) row += "," + std::to_string(s.metric(name));
  return row + "\r\n";
}

void SessionLogger::append_rows(const fs::path& path, const std::string& rows) {
  // The write that creates the file carries the header, and so does the
  // first write to a file left empty (a header-less file would hand its
  // first row to every reader as the column names); when two processes race
  // to create it, the loser appends its rows to the winner's. A file that
  // keeps vanishing between the two steps is given up on.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each round first tries the file as it stands, then tries to create it with the header and
    // rows in a single write.
    if (append_to_existing(path, rows, HEADER)) return;
    if (create_complete(path, HEADER + rows)) return;
  }
  // ENOENT reports that no round managed to open or create the file.
  throw std::system_error(ENOENT, std::generic_category(),
                          "cannot open session log " + path_to_utf8(path));
}

void SessionLogger::finish(const std::string& status) {
  if (!active || !started_at) return;
  // If append_rows throws, reset() is skipped, so the session stays active with its counters for a
  // retry; each call takes a fresh end time.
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
