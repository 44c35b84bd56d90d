// The journal of the session under way: the latest snapshot of its start,
// its last answer and its counters, kept in a small file so that a session
// whose program is killed, crashes or loses power still gets its row.
//
// Files, in the directory where the session's row would go:
//   {game_key}.{id}.journal       the snapshot, replaced whole at each answer
//   {game_key}.{id}.journal.lock  held locked by the owning process
// A journal whose lock no live process holds is abandoned; the next start
// of the game turns it into a "stopped" row (recover_journals) and removes
// both files. A session that finishes normally removes them itself.
//
// Writing: every replacement is flushed to disk, which can take a good part
// of a second on a slow disk, so by default one background thread does the
// writing while the frame loop goes on. It always writes the newest
// snapshot handed to it and skips any it had no time for. It is the one
// thread of the program besides the frame loop's: it touches only the
// journal files and the snapshot handed over under a mutex, and it is
// joined when the journal is destroyed, after writing the last snapshot.
// The synchronous mode writes in the caller's thread (tests, and the
// browser build, which has no threads); it can also skip the flush.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_lock.h"
#include "session/session_snapshot.h"

namespace nuriham {

// The journal file's text for `s`, and back; no value for a text that is
// not a whole journal.
std::string journal_text(const SessionSnapshot& s);
std::optional<SessionSnapshot> parse_journal(const std::string& text);

class SessionJournal {
 public:
  enum class Mode {
    background,   // a writer thread, each write flushed to disk
    synchronous,  // written before record() returns, flushed to disk
    unflushed,    // written before record() returns, not flushed (tests)
    off,          // no journal at all
  };

  explicit SessionJournal(Mode mode = Mode::background);
  // Writes the last snapshot handed over, then stops the writer. The files
  // of a session left open stay on disk, lock released: the next start
  // recovers that session.
  ~SessionJournal();
  SessionJournal(const SessionJournal&) = delete;
  SessionJournal& operator=(const SessionJournal&) = delete;

  // Begins the journal of a new session in `dir` and records `first`.
  // False, with no journal, when the files cannot be made there (or the
  // mode is off).
  bool open(const std::filesystem::path& dir, const SessionSnapshot& first);
  // Records the session's newest state; nothing without an open journal.
  void record(const SessionSnapshot& latest);
  // Ends the journal: snapshots not yet written are dropped, the file and
  // its lock removed.
  void close();
  // Ends the journal but keeps its files, lock held, after the newest
  // snapshot has been written: for a session whose row could not be written
  // anywhere yet. The caller removes them once the row is written; if the
  // program ends first, the next start recovers the session.
  struct Kept {
    std::filesystem::path file;
    FileLock lock;
    void remove();
  };
  std::optional<Kept> keep();
  // Waits until the newest snapshot handed over is on disk (tests).
  void flush();

  // The journal file of the open session, or no value.
  std::optional<std::filesystem::path> path() const;

 private:
  struct Writer;
  Mode mode_;
  std::unique_ptr<Writer> writer_;
};

// Turns the abandoned journals of `game_key` in `dir` into rows: for each one
// whose lock is free, `write_row` gets its snapshot and says whether the row
// was written; then the journal and its lock are removed. A journal whose row
// could not be written stays for the next start. A journal that cannot be
// read is kept aside as "….journal.unreadable". Returns the rows written.
int recover_journals(const std::filesystem::path& dir, const std::string& game_key,
                     const std::function<bool(const SessionSnapshot&)>& write_row);

}  // namespace nuriham
