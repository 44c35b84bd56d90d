// The session log: counters of one play-through, and one CSV row per
// finished session appended to "{game_key}_sessions.csv".
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "session/session_snapshot.h"

namespace nuriham {

class SessionLogger {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Clock = std::function<TimePoint()>;

  // The first line of every session file, CR LF included.
  static const std::string HEADER;

  explicit SessionLogger(std::string game_key,
                         std::optional<std::filesystem::path> log_dir = std::nullopt,
                         Clock clock = nullptr);

  // The directory "session_logs" beside the program; for an installed copy,
  // which cannot write beside itself, the one in the per-user data directory.
  static std::filesystem::path default_log_dir(const ResourceLocation& where = resource_location());

  std::string game_key;
  std::filesystem::path log_dir;
  bool active = false;
  std::optional<TimePoint> started_at;
  std::vector<std::pair<std::string, long long>> metrics;  // in insertion order
  std::vector<std::pair<std::string, std::string>> metadata;

  // Creates log_dir (throws when it cannot), then begin().
  void start(const std::string& language = "ko");
  // Starts the clock and the counters without touching the file system.
  void begin(const std::string& language = "ko");
  void increment(const std::string& key, long long amount = 1);
  void set_metric(const std::string& key, long long value);
  void set_metadata(const std::string& key, const std::string& value);
  // Writes the session's row and ends the session; throws on a failed write,
  // leaving the session under way.
  void finish(const std::string& status);
  // Back to idle without writing anything.
  void reset();

  // The current time by the logger's clock.
  TimePoint now() const;
  // The CSV line (CR LF included) of the session under way, ended at `ended_at`.
  std::string make_row(const std::string& status, TimePoint ended_at) const;
  // The session under way with its last answer at `last_answer_at`; no value
  // when no session is under way.
  std::optional<SessionSnapshot> snapshot(TimePoint last_answer_at) const;

  std::string file_name() const;
  std::filesystem::path file_path() const;

  // Appends `rows` (whole lines) to the file at `path` in one write, flushed
  // to disk before returning. The write that creates the file puts the header
  // in front, and so does the first write to an empty file; the rows start
  // on a line of their own even when the file's last line lacks its end. Two
  // processes appending at once never mix their lines. On failure it throws
  // std::system_error and leaves no partial line behind where it can help it.
  static void append_rows(const std::filesystem::path& path, const std::string& rows);

 private:
  Clock clock_;
};

// The per-user data directory's "session_logs" (SDL_GetPrefPath), or no value
// when the system offers none or it cannot be created.
std::optional<std::filesystem::path> user_session_log_dir();

// The CSV line (CR LF included) of the session `s`, finished with `status`
// at `ended_at`; the six counters in their fixed order, 0 where missing.
std::string make_session_row(const SessionSnapshot& s, const std::string& status,
                             SessionLogger::TimePoint ended_at);

// A CSV field: quoted only when it holds a comma, a double quote, CR or LF,
// with inner double quotes doubled.
std::string csv_field(const std::string& value);

// A local wall-clock time as 2025-03-14T10:02:07; the fraction of a second is cut off.
std::string iso_local_seconds(SessionLogger::TimePoint t);

}  // namespace nuriham
