/*
 * Wraps a SessionLogger so that starting, journalling and finishing a session never throw into the
 * game. Each write tries the logger's directory first and then the fallback directories, which are
 * asked for lazily, through in_first_dir_that_takes. Rows that fit nowhere accumulate in
 * held_rows_ and go in front of the next finished row, and their sessions' journals wait in
 * held_journals_ until that row is written. recover() turns leftover journals into "stopped" rows
 * through the same write path.
 */
#include "session/session_records.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/paths.h"

namespace nuriham {

namespace fs = std::filesystem;

std::vector<fs::path> user_session_log_dirs() {
  std::vector<fs::path> dirs;
  for (const fs::path& d : user_data_dirs("nuriham")) dirs.push_back(d / "session_logs");
  return dirs;
}

SessionRecords::SessionRecords(DirsProvider fallback_dirs, SessionJournal::Mode journal)
    : fallback_dirs_(std::move(fallback_dirs)), journal_(journal) {}

// Duplicates are dropped and the first occurrence is kept, so recover() scans each directory once
// even when a fallback equals log_dir.
std::vector<fs::path> SessionRecords::dirs(const SessionLogger& logger) const {
  std::vector<fs::path> all{logger.log_dir};
  if (fallback_dirs_) {
    for (const fs::path& d : fallback_dirs_()) {
      if (std::find(all.begin(), all.end(), d) == all.end()) all.push_back(d);
    }
  }
  return all;
}

bool SessionRecords::in_first_dir_that_takes(
    const SessionLogger& logger, const std::function<bool(const fs::path&)>& use) const {
  // fallback_dirs_ is called afresh on each use, and only after the logger's own directory
  // refused; a fallback equal to log_dir is skipped so that it is not tried twice.
  if (use(logger.log_dir)) return true;
  if (!fallback_dirs_) return false;
  for (const fs::path& d : fallback_dirs_()) {
    if (d != logger.log_dir && use(d)) return true;
  }
  return false;
}

std::optional<fs::path> SessionRecords::write_rows(const SessionLogger& logger,
                                                   const std::string& rows) const {
  std::optional<fs::path> written;
  // Any exception from creating the directory or appending counts as a refusal and moves on;
  // written is set only on success, so no value means every directory refused.
  in_first_dir_that_takes(logger, [&](const fs::path& dir) {
    try {
      fs::create_directories(dir);
      const fs::path file = dir / logger.file_name();
      SessionLogger::append_rows(file, rows);
      written = file;
      return true;
    } catch (const std::exception&) {
      return false;  // the next directory
    }
  });
  return written;
}

void SessionRecords::start(SessionLogger& logger, const std::string& language) noexcept {
  try {
    logger.start(language);
  } catch (const std::exception&) {
    // The directory beside the program cannot be made (a read-only install):
    // the session is counted anyway.
    logger.begin(language);
  }
  try {
    // The first journal entry uses the start as its last answer, so a program killed before any
    // answer recovers a row with a duration of 0.
    const std::optional<SessionSnapshot> first = logger.snapshot(*logger.started_at);
    if (!first) return;
    in_first_dir_that_takes(logger, [&](const fs::path& dir) {
      std::error_code ec;
      // Errors here are ignored; whether the directory takes the journal is up to journal_.open.
      fs::create_directories(dir, ec);
      return journal_.open(dir, *first);
    });
  } catch (const std::exception&) {
    // Without a journal the session is still recorded when it finishes.
  }
}

void SessionRecords::note_answer(const SessionLogger& logger,
                                 SessionLogger::TimePoint answered_at) noexcept {
  try {
    if (const auto latest = logger.snapshot(answered_at)) journal_.record(*latest);
  } catch (const std::exception&) {
    // Only running out of memory gets here; the last journal stays.
  }
}

std::optional<fs::path> SessionRecords::finish(SessionLogger& logger,
                                               const std::string& status) noexcept {
  // An idle logger ends nothing and leaves the held rows as they are.
  if (!logger.active || !logger.started_at) return std::nullopt;
  std::optional<fs::path> written;
  try {
    // Held rows go first so that rows stay in finishing order: one held row plus this one form a
    // single two-line append.
    const std::string rows = held_rows_ + logger.make_row(status, logger.now());
    written = write_rows(logger, rows);
    if (written) {
      held_rows_.clear();
      // Held journals are removed only once their rows are on disk; until then a crash leaves them
      // for recover().
      for (SessionJournal::Kept& kept : held_journals_) kept.remove();
      held_journals_.clear();
      journal_.close();
    } else {
      // This replaces held_rows_ with the combined text, which already begins with the old held
      // rows.
      held_rows_ = rows;
      if (auto kept = journal_.keep()) held_journals_.push_back(std::move(*kept));
    }
  } catch (const std::exception&) {
    // Only running out of memory gets here; the session ends unrecorded
    // rather than stopping the game.
    journal_.close();
  }
  // The reset happens on every path, so the next start begins a fresh session.
  logger.reset();
  return written;
}

int SessionRecords::recover(const SessionLogger& logger) noexcept {
  int recovered = 0;
  try {
    for (const fs::path& dir : dirs(logger)) {
      recovered += recover_journals(dir, logger.game_key, [&](const SessionSnapshot& s) {
        // The row ends at the last answer, so its duration runs from the start to that answer, not
        // to the time of recovery; false tells recover_journals that the row found no place.
        const std::string row = make_session_row(s, "stopped", s.last_answer_at);
        return write_rows(logger, row).has_value();
      });
    }
  } catch (const std::exception&) {
    // What could not be recovered now stays for the next start.
  }
  return recovered;
}

}  // namespace nuriham
