#include "session/session_journal.h"

#include <charconv>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "platform/file_lock.h"
#include "platform/shared_file.h"
#include "platform/utf8_paths.h"

namespace nuriham {

namespace fs = std::filesystem;

namespace {

constexpr const char* MAGIC = "nuriham session journal 1";
constexpr const char* JOURNAL_SUFFIX = ".journal";
constexpr const char* LOCK_SUFFIX = ".journal.lock";
const char* const COUNTERS[] = {"levels_cleared", "correct_actions", "wrong_actions",
                                "hints_used",     "restarts",        "score"};

long long micros(SessionSnapshot::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

SessionSnapshot::TimePoint from_micros(long long us) {
  return SessionSnapshot::TimePoint(
      std::chrono::duration_cast<SessionSnapshot::TimePoint::duration>(
          std::chrono::microseconds(us)));
}

std::optional<long long> to_number(const std::string& text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

bool one_line(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

unsigned long process_id() {
#ifdef _WIN32
  return static_cast<unsigned long>(_getpid());
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

// A name no other session uses: the process, a random number, a count.
std::string session_id() {
  static std::mt19937_64 rng{std::random_device{}()};
  static unsigned count = 0;
  std::ostringstream id;
  id << process_id() << '-' << std::hex << (rng() & 0xffffffffffULL) << '-' << count++;
  return id.str();
}

}  // namespace

std::string journal_text(const SessionSnapshot& s) {
  std::string text = std::string(MAGIC) + "\n";
  text += "game_key=" + s.game_key + "\n";
  text += "language=" + s.language + "\n";
  text += "started_at=" + std::to_string(micros(s.started_at)) + "\n";
  text += "last_answer_at=" + std::to_string(micros(s.last_answer_at)) + "\n";
  for (const char* name : COUNTERS) {
    text += std::string(name) + "=" + std::to_string(s.metric(name)) + "\n";
  }
  return text + "end\n";
}

std::optional<SessionSnapshot> parse_journal(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != MAGIC) return std::nullopt;
  SessionSnapshot s;
  bool has_key = false, has_start = false, has_last = false, ended = false;
  std::vector<std::pair<std::string, long long>> counters;
  while (std::getline(in, line)) {
    if (line == "end") {
      ended = true;
      break;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "game_key") {
      s.game_key = value;
      has_key = true;
    } else if (key == "language") {
      s.language = value;
    } else {
      const auto n = to_number(value);
      if (!n) return std::nullopt;
      if (key == "started_at") {
        s.started_at = from_micros(*n);
        has_start = true;
      } else if (key == "last_answer_at") {
        s.last_answer_at = from_micros(*n);
        has_last = true;
      } else {
        counters.emplace_back(key, *n);
      }
    }
  }
  if (!ended || !has_key || !has_start || !has_last) return std::nullopt;
  for (const char* name : COUNTERS) {
    long long v = 0;
    for (const auto& [k, n] : counters) {
      if (k == name) v = n;
    }
    s.metrics.emplace_back(name, v);
  }
  return s;
}

// ---- the writer ----

struct SessionJournal::Writer {
  explicit Writer(Mode mode) : mode(mode) {
#if !defined(__EMSCRIPTEN__)
    if (mode == Mode::background) thread = std::thread([this] { loop(); });
#endif
  }

  ~Writer() {
#if !defined(__EMSCRIPTEN__)
    if (thread.joinable()) {
      {
        const std::lock_guard<std::mutex> lock(m);
        stopping = true;
      }
      wake.notify_all();
      thread.join();
    }
#endif
  }

  // Writes `text` to `file`; failures leave the journal as it was.
  void write(const fs::path& file, const std::string& text) const {
    try {
      if (mode == Mode::unflushed) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
      } else {
        replace_file(file, text);
      }
    } catch (const std::exception&) {
      // The previous snapshot stays; the next answer tries again.
    }
  }

  void hand_over(const std::string& text) {
    if (!file) return;
#if !defined(__EMSCRIPTEN__)
    if (thread.joinable()) {
      {
        const std::lock_guard<std::mutex> lock(m);
        pending = Job{*file, text};
      }
      wake.notify_all();
      return;
    }
#endif
    write(*file, text);
  }

  // Drops what is not written yet and waits for a write under way.
  void settle() {
#if !defined(__EMSCRIPTEN__)
    std::unique_lock<std::mutex> lock(m);
    pending.reset();
    done.wait(lock, [this] { return !busy; });
#endif
  }

  void flush() {
#if !defined(__EMSCRIPTEN__)
    std::unique_lock<std::mutex> lock(m);
    done.wait(lock, [this] { return !busy && !pending; });
#endif
  }

#if !defined(__EMSCRIPTEN__)
  void loop() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      wake.wait(lock, [this] { return stopping || pending.has_value(); });
      if (pending) {
        const Job job = std::move(*pending);
        pending.reset();
        busy = true;
        lock.unlock();
        write(job.file, job.text);
        lock.lock();
        busy = false;
        done.notify_all();
        continue;
      }
      if (stopping) return;
    }
  }
#endif

  struct Job {
    fs::path file;
    std::string text;
  };

  const Mode mode;
  // The open session's files: touched only by the caller's thread.
  std::optional<fs::path> file;
  std::optional<FileLock> lock;
#if !defined(__EMSCRIPTEN__)
  std::mutex m;
  std::condition_variable wake;
  std::condition_variable done;
  std::optional<Job> pending;
  bool busy = false;
  bool stopping = false;
  std::thread thread;
#endif
};

SessionJournal::SessionJournal(Mode mode) : mode_(mode) {}

SessionJournal::~SessionJournal() = default;

bool SessionJournal::open(const fs::path& dir, const SessionSnapshot& first) {
  if (mode_ == Mode::off) return false;
  close();
  if (!one_line(first.game_key) || !one_line(first.language)) return false;
  if (!writer_) writer_ = std::make_unique<Writer>(mode_);
  const fs::path journal_file =
      dir / path_from_utf8(first.game_key + "." + session_id() + JOURNAL_SUFFIX);
  fs::path lock_file = journal_file;
  lock_file += ".lock";
  try {
    writer_->lock.emplace(FileLock::create(lock_file));
  } catch (const std::exception&) {
    return false;
  }
  writer_->file = journal_file;
  writer_->hand_over(journal_text(first));
  return true;
}

void SessionJournal::record(const SessionSnapshot& latest) {
  if (!writer_ || !writer_->file) return;
  writer_->hand_over(journal_text(latest));
}

void SessionJournal::close() {
  if (!writer_ || !writer_->file) return;
  writer_->settle();
  try {
    remove_file(*writer_->file);
  } catch (const std::exception&) {
    // A journal that stays is found by the next start: its lock file goes
    // with it below only when the journal went.
    writer_->lock.reset();
    writer_->file.reset();
    return;
  }
  writer_->file.reset();
  if (writer_->lock) writer_->lock->remove();
  writer_->lock.reset();
}

std::optional<SessionJournal::Kept> SessionJournal::keep() {
  if (!writer_ || !writer_->file || !writer_->lock) return std::nullopt;
  writer_->flush();
  Kept kept{*writer_->file, std::move(*writer_->lock)};
  writer_->file.reset();
  writer_->lock.reset();
  return kept;
}

void SessionJournal::Kept::remove() {
  try {
    remove_file(file);
    lock.remove();
  } catch (const std::exception&) {
    // Left for the next start, which finds the row written and the journal
    // too: at worst one row twice, never one lost.
  }
}

void SessionJournal::flush() {
  if (writer_) writer_->flush();
}

std::optional<fs::path> SessionJournal::path() const {
  return writer_ ? writer_->file : std::nullopt;
}

// ---- recovery ----

int recover_journals(const fs::path& dir, const std::string& game_key,
                     const std::function<bool(const SessionSnapshot&)>& write_row) {
  const std::string prefix = game_key + ".";
  std::vector<fs::path> locks;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = path_to_utf8(it->path().filename());
    if (name.size() > prefix.size() + std::string(LOCK_SUFFIX).size() &&
        name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - std::string(LOCK_SUFFIX).size(), std::string::npos,
                     LOCK_SUFFIX) == 0) {
      locks.push_back(it->path());
    }
  }
  int written = 0;
  for (const fs::path& lock_file : locks) {
    std::optional<FileLock> lock = FileLock::try_take(lock_file);
    if (!lock) continue;  // a live session, or one another start is recovering
    std::string journal_name = path_to_utf8(lock_file.filename());
    journal_name.resize(journal_name.size() - std::string(".lock").size());
    const fs::path journal = dir / path_from_utf8(journal_name);
    // Temporary files of a replacement the owner did not get to finish.
    const std::string temp_prefix = journal_name + ".tmp-";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (path_to_utf8(it->path().filename()).rfind(temp_prefix, 0) == 0) {
        std::error_code gone;
        fs::remove(it->path(), gone);
      }
    }
    // The journal is claimed by a new name before its row is written: a
    // directory where it cannot be renamed (read-only now) could not have it
    // removed afterwards either, and would give the row at every start.
    fs::path claimed = journal;
    claimed += ".recovering";
    std::error_code state;
    if (fs::exists(journal, state)) {
      std::error_code moved;
      fs::rename(journal, claimed, moved);
      if (moved) continue;
    } else if (!fs::exists(claimed, state)) {
      // Its owner removed the journal after writing the row, and was gone
      // before removing the lock.
      lock->remove();
      continue;
    }
    const std::optional<std::string> text = read_small_file(claimed);
    const std::optional<SessionSnapshot> snapshot =
        text ? parse_journal(*text) : std::optional<SessionSnapshot>();
    if (!snapshot || snapshot->game_key != game_key) {
      std::error_code moved;
      fs::path aside = journal;
      aside += ".unreadable";
      fs::rename(claimed, aside, moved);
      if (!moved) lock->remove();
      continue;
    }
    if (!write_row(*snapshot)) {
      // Back for the next start, its lock let go.
      std::error_code back;
      fs::rename(claimed, journal, back);
      continue;
    }
    ++written;
    try {
      remove_file(claimed);
      lock->remove();
    } catch (const std::exception&) {
      // Only a crash between the row and this removal leaves the claimed
      // journal to give its row a second time at the next start.
    }
  }
  return written;
}

}  // namespace nuriham
