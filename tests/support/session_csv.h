// A strict reader of session files for tests: RFC 4180 with CR LF line ends,
// no byte-order mark, quotes only where a field needs them, and the exact
// twelve-column shape of a session row.
#pragma once

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace nuriham::testing {

// A local wall-clock time on 2025-03-14, to the millisecond.
inline std::chrono::system_clock::time_point local_time(int hour, int minute, int second,
                                                        int millis = 0) {
  std::tm tm{};
  tm.tm_year = 2025 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 14;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm)) +
         std::chrono::milliseconds(millis);
}

inline const std::vector<std::string> SESSION_COLUMNS{
    "game",     "status",         "started_at",      "ended_at",      "duration_seconds",
    "language", "levels_cleared", "correct_actions", "wrong_actions", "hints_used",
    "restarts", "score"};

using CsvRecord = std::vector<std::string>;

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parses the whole text; throws std::runtime_error naming the first fault.
inline std::vector<CsvRecord> parse_strict_csv(const std::string& text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) throw std::runtime_error("byte-order mark");
  std::vector<CsvRecord> records;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    CsvRecord record;
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= n) throw std::runtime_error("unterminated quoted field");
          if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          field += text[i++];
        }
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
          throw std::runtime_error("needless quotes around \"" + field + "\"");
        }
      } else {
        while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          if (text[i] == '"') throw std::runtime_error("bare quote inside a field");
          field += text[i++];
        }
      }
      record.push_back(field);
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      if (i + 1 < n && text[i] == '\r' && text[i + 1] == '\n') {
        i += 2;
        break;
      }
      throw std::runtime_error("record " + std::to_string(records.size() + 1) +
                               " does not end in CR LF");
    }
    records.push_back(std::move(record));
  }
  return records;
}

// 2025-03-14T10:02:07: the local time stamp of a row, to whole seconds.
inline bool is_stamp(const std::string& t) {
  if (t.size() != 19) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : '9';
    if (expected == '9' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != expected) {
      return false;
    }
  }
  const int hour = std::stoi(t.substr(11, 2));
  const int minute = std::stoi(t.substr(14, 2));
  const int second = std::stoi(t.substr(17, 2));
  const int month = std::stoi(t.substr(5, 2));
  const int day = std::stoi(t.substr(8, 2));
  return hour < 24 && minute < 60 && second < 60 && month >= 1 && month <= 12 && day >= 1 &&
         day <= 31;
}

// A plain decimal count: no sign, no leading zero.
inline bool is_count(const std::string& v) {
  if (v.empty() || (v.size() > 1 && v[0] == '0')) return false;
  for (const char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Why a record is not a well-formed session row of `game`, or no value.
inline std::optional<std::string> session_row_fault(const CsvRecord& r, const std::string& game) {
  if (r.size() != SESSION_COLUMNS.size()) return "has " + std::to_string(r.size()) + " fields";
  if (r[0] != game) return "game is " + r[0];
  if (r[1] != "completed" && r[1] != "stopped") return "status is " + r[1];
  if (!is_stamp(r[2])) return "started_at is " + r[2];
  if (!is_stamp(r[3])) return "ended_at is " + r[3];
  if (r[3] < r[2]) return "ends before it starts";
  if (r[5] != "ko") return "language is " + r[5];
  for (std::size_t c = 4; c < r.size(); ++c) {
    if (c == 5) continue;
    if (!is_count(r[c])) return SESSION_COLUMNS[c] + " is " + r[c];
  }
  return std::nullopt;
}

// The rows of a session file after checking its header and every row; throws
// std::runtime_error on the first fault.
inline std::vector<CsvRecord> read_session_file(const std::filesystem::path& path,
                                                const std::string& game) {
  const std::vector<CsvRecord> records = parse_strict_csv(read_bytes(path));
  if (records.empty() || records.front() != SESSION_COLUMNS) {
    throw std::runtime_error("missing header");
  }
  for (std::size_t k = 1; k < records.size(); ++k) {
    if (const auto fault = session_row_fault(records[k], game)) {
      throw std::runtime_error("row " + std::to_string(k) + ": " + *fault);
    }
  }
  return {records.begin() + 1, records.end()};
}

inline long long column(const CsvRecord& row, const std::string& name) {
  for (std::size_t c = 0; c < SESSION_COLUMNS.size(); ++c) {
    if (SESSION_COLUMNS[c] == name) return std::stoll(row.at(c));
  }
  throw std::out_of_range(name);
}

}  // namespace nuriham::testing
