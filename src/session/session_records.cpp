#include "session/session_records.h"

#include <exception>
#include <system_error>

namespace nuriham {

namespace fs = std::filesystem;

SessionRecords::SessionRecords(DirProvider fallback_dir) : fallback_dir_(std::move(fallback_dir)) {}

void SessionRecords::start(SessionLogger& logger, const std::string& language) noexcept {
  try {
    logger.start(language);
    return;
  } catch (const std::exception&) {
    // The directory beside the program cannot be made (a read-only install):
    // the session is counted anyway.
  }
  logger.begin(language);
}

std::optional<fs::path> SessionRecords::finish(SessionLogger& logger,
                                               const std::string& status) noexcept {
  if (!logger.active || !logger.started_at) return std::nullopt;
  std::optional<fs::path> written;
  try {
    const std::string rows = held_rows_ + logger.make_row(status, logger.now());
    auto try_dir = [&](const fs::path& dir) {
      try {
        fs::create_directories(dir);
        const fs::path file = dir / logger.file_name();
        SessionLogger::append_rows(file, rows);
        written = file;
        return true;
      } catch (const std::exception&) {
        return false;
      }
    };
    if (!try_dir(logger.log_dir)) {
      const std::optional<fs::path> fallback = fallback_dir_ ? fallback_dir_() : std::nullopt;
      if (!fallback || *fallback == logger.log_dir || !try_dir(*fallback)) {
        held_rows_ = rows;
      }
    }
    if (written) held_rows_.clear();
  } catch (const std::exception&) {
    // Only running out of memory gets here; the session ends unrecorded
    // rather than stopping the game.
  }
  logger.reset();
  return written;
}

}  // namespace nuriham
