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

namespace nuriham {

class SessionLogger {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Clock = std::function<TimePoint()>;

  explicit SessionLogger(std::string game_key,
                         std::optional<std::filesystem::path> log_dir = std::nullopt,
                         Clock clock = nullptr);

  // The directory "session_logs" beside the program.
  static std::filesystem::path default_log_dir();

  std::string game_key;
  std::filesystem::path log_dir;
  bool active = false;
  std::optional<TimePoint> started_at;
  std::vector<std::pair<std::string, long long>> metrics;    // in insertion order
  std::vector<std::pair<std::string, std::string>> metadata;

  void start(const std::string& language = "ko");
  void increment(const std::string& key, long long amount = 1);
  void set_metric(const std::string& key, long long value);
  void set_metadata(const std::string& key, const std::string& value);
  // Writes the session's row and ends the session; throws on a failed write,
  // leaving the session under way.
  void finish(const std::string& status);

  std::filesystem::path file_path() const;

 private:
  Clock clock_;
};

}  // namespace nuriham
