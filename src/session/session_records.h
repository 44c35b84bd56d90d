// Where finished sessions' rows end up when the game is installed somewhere
// it cannot write, and the journal that keeps a session under way from being
// lost.
//
// The engine finishes sessions through this layer instead of calling the
// logger's finish directly, so that a log that cannot be written never stops
// the game: the row goes to the logger's directory beside the program, else to
// the same file name in the per-user data directories in turn, else it is
// held in memory and written in front of the next row that can be written.
// Either way the session ends, and the next game starts a fresh one.
//
// While a session is under way its journal (session/session_journal.h) lies
// in the first of those directories that can take it, renewed after every
// answer. recover() turns the journals that killed or crashed programs left
// behind into their "stopped" rows.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/session_journal.h"
#include "session/session_log.h"

namespace nuriham {

// "session_logs" in each per-user data directory, most preferred first
// (platform/paths.h); none is created here.
std::vector<std::filesystem::path> user_session_log_dirs();

class SessionRecords {
 public:
  using DirsProvider = std::function<std::vector<std::filesystem::path>()>;

  // The fallback directories are asked for only when the logger's own cannot
  // be written.
  explicit SessionRecords(DirsProvider fallback_dirs = user_session_log_dirs,
                          SessionJournal::Mode journal = SessionJournal::Mode::background);

  // Starts a session on the logger and its journal. When its directory
  // cannot be created the session starts all the same; the row finds a place
  // when it is finished.
  void start(SessionLogger& logger, const std::string& language) noexcept;

  // After an accepted answer at `answered_at`: the journal takes the
  // session's new counts.
  void note_answer(const SessionLogger& logger, SessionLogger::TimePoint answered_at) noexcept;

  // Ends the logger's session with `status` and writes its row, together with
  // any rows held back before it, in one append; then removes its journal
  // (kept, while the row is held, for the next start should the program end
  // before the row is written).
  // Returns the file written, or no value when the rows are held back for the
  // next finish. The logger is idle afterwards in both cases.
  std::optional<std::filesystem::path> finish(SessionLogger& logger,
                                              const std::string& status) noexcept;

  // Writes a "stopped" row, ended at its last answer, for every session
  // whose program ended without finishing it (its journal's lock is free),
  // in the logger's directory and the fallback ones; a journal whose row
  // cannot be written anywhere stays for the next start. Returns the rows
  // written. Call before the first session starts.
  int recover(const SessionLogger& logger) noexcept;

  // Rows of finished sessions not yet in any file, in the order they finished.
  const std::string& held_rows() const { return held_rows_; }
  // The journal of the session under way, when it has one.
  const SessionJournal& journal() const { return journal_; }
  SessionJournal& journal() { return journal_; }

 private:
  // Calls `use` with the logger's directory, then with each fallback one
  // (asked for only now) until it returns true; true when one did.
  bool in_first_dir_that_takes(const SessionLogger& logger,
                               const std::function<bool(const std::filesystem::path&)>& use) const;
  // The logger's directory and the fallback ones.
  std::vector<std::filesystem::path> dirs(const SessionLogger& logger) const;
  // Appends `rows` in the first directory that takes them.
  std::optional<std::filesystem::path> write_rows(const SessionLogger& logger,
                                                  const std::string& rows) const;

  DirsProvider fallback_dirs_;
  std::string held_rows_;
  // The journals of the held rows' sessions, removed once those are written.
  std::vector<SessionJournal::Kept> held_journals_;
  SessionJournal journal_;
};

}  // namespace nuriham
