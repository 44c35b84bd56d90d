// Where finished sessions' rows end up when the game is installed somewhere
// it cannot write.
//
// The engine finishes sessions through this layer instead of calling the
// logger's finish directly, so that a log that cannot be written never stops
// the game: the row goes to the logger's directory beside the program, else to
// the same file name in the per-user data directory, else it is held in
// memory and written in front of the next row that can be written. Either
// way the session ends, and the next game starts a fresh one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "session/session_log.h"

namespace nuriham {

class SessionRecords {
 public:
  using DirProvider = std::function<std::optional<std::filesystem::path>()>;

  // The fallback directory is asked for only when the logger's own cannot
  // be written.
  explicit SessionRecords(DirProvider fallback_dir = user_session_log_dir);

  // Starts a session on the logger. When its directory cannot be created the
  // session starts all the same; the row finds a place when it is finished.
  void start(SessionLogger& logger, const std::string& language) noexcept;

  // Ends the logger's session with `status` and writes its row, together with
  // any rows held back before it, in one append. Returns the file written, or
  // no value when the rows are held back for the next finish. The logger is
  // idle afterwards in both cases.
  std::optional<std::filesystem::path> finish(SessionLogger& logger,
                                              const std::string& status) noexcept;

  // Rows of finished sessions not yet in any file, in the order they finished.
  const std::string& held_rows() const { return held_rows_; }

 private:
  DirProvider fallback_dir_;
  std::string held_rows_;
};

}  // namespace nuriham
