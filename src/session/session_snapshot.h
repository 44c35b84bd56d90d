// What is known of a session under way at one moment: enough to write its
// row as "stopped" should the program never get to finish it. The journal
// keeps the latest one on disk; the browser keeps one in its own store.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace nuriham {

struct SessionSnapshot {
  using TimePoint = std::chrono::system_clock::time_point;

  std::string game_key;
  std::string language = "ko";
  TimePoint started_at;
  // The last accepted answer; the start while none has been given.
  TimePoint last_answer_at;
  // The session's counters by name, in the order of the file's columns.
  std::vector<std::pair<std::string, long long>> metrics;

  long long metric(const std::string& name) const {
    for (const auto& [k, v] : metrics) {
      if (k == name) return v;
    }
    return 0;
  }
  bool operator==(const SessionSnapshot&) const = default;
};

}  // namespace nuriham
