/*
 * Keeps one play-through's counters in a SessionLogger and appends one CSV row for it to the
 * game's session file in the log directory. start() creates the directory and opens a session with
 * the six counters at zero. increment, set_metric and set_metadata act only while the session is
 * active. finish() formats the row, appends it, with the header first when the file did not exist,
 * and returns to idle only after the write succeeded.
 */
#include "session/shared_session_logger.h"

#include <array>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "platform/platform_utils.h"

namespace nuriham {

namespace fs = std::filesystem;

namespace {

// The counters each row carries, in the order of the header's last six columns.
constexpr std::array<const char*, 6> METRIC_NAMES{"levels_cleared", "correct_actions",
                                                  "wrong_actions", "hints_used", "restarts",
                                                  "score"};
constexpr const char* HEADER =
    "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions,"
    "wrong_actions,hints_used,restarts,score\r\n";

// Flooring to whole seconds makes 10:02:07.9 print as 10:02:07.
std::string iso_local(SessionLogger::TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(
      std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// Example: a,b becomes "a,b" and say "hi" becomes "say ""hi"""; text without those characters is
// unchanged.
std::string csv_field(const std::string& v) {
  if (v.find_first_of(",\"\r\n") == std::string::npos) return v;
  std::string out = "\"";
  for (const char c : v) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// An absent directory falls back to default_log_dir() and an empty Clock to the system clock, so
// clock_ is always callable.
SessionLogger::SessionLogger(std::string key, std::optional<fs::path> dir, Clock clock)
    : game_key(std::move(key)),
      log_dir(dir ? *dir : default_log_dir()),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

fs::path SessionLogger::default_log_dir() { return resource_dir() / "session_logs"; }

fs::path SessionLogger::file_path() const { return log_dir / (game_key + "_sessions.csv"); }

void SessionLogger::start(const std::string& language) {
  // If this throws, the session does not become active.
  fs::create_directories(log_dir);
  active = true;
  started_at = clock_();
  metrics.clear();
  // All six counters are seeded, so each row has them even when they are never touched.
  for (const char* name : METRIC_NAMES) metrics.emplace_back(name, 0);
  metadata = {{"language", language}};
}

void SessionLogger::increment(const std::string& key, long long amount) {
  // Changes made while idle are dropped; extra names are kept but never written.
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

void SessionLogger::finish(const std::string& status) {
  // Idle: returns without writing anything.
  if (!active || !started_at) return;
  const TimePoint ended = clock_();
  // The cast below truncates toward zero, so 125.9 s is written as 125.
  const auto duration = std::chrono::duration<double>(ended - *started_at).count();

  // The 0LL keeps both returns long long, so the lambda's deduced return type is consistent.
  auto metric = [&](const char* name) {
    for (const auto& [k, v] : metrics) {
      if (k == name) return v;
    }
    return 0LL;
  };
  // With no language entry, the row says "ko".
  std::string language = "ko";
  for (const auto& [k, v] : metadata) {
    if (k == "language") language = v;
  }
  std::string row = csv_field(game_key) + "," + csv_field(status) + "," + iso_local(*started_at) +
                    "," + iso_local(ended) + "," +
                    std::to_string(static_cast<long long>(duration)) + "," + csv_field(language);
  for (const char* name : METRIC_NAMES) row += "," + std::to_string(metric(name));
  row += "\r\n";

  const fs::path path = file_path();
  std::error_code ec;
  // With the error_code form, a file whose status cannot be read counts as absent and gets the
  // header.
  const bool existed = fs::exists(path, ec);
  // Binary mode keeps the CR LF endings unchanged, and app puts every write at the end of the
  // file.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw std::runtime_error("cannot open session log " + path.string());
  if (!existed) out << HEADER;
  out << row;
  out.close();
  // close() flushes, so a failed flush shows in the stream state checked here.
  if (!out) throw std::runtime_error("cannot write session log " + path.string());

  // Reached only after a successful write, so a throw leaves the session active for a retry.
  active = false;
  started_at.reset();
  metrics.clear();
  metadata.clear();
}

}  // namespace nuriham
