// The journal of the session under way, on real files in a temporary
// directory: its text, its life beside the session, and the recovery of a
// session whose program died (a child process killed with SIGKILL).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "session/session_journal.h"
#include "session/session_records.h"
#include "support/game_fixture.h"
#include "support/session_csv.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using namespace nuriham::testing;
using TimePoint = SessionLogger::TimePoint;

const std::string KEY = "morvik_30_word_list_delayed_recall";

SessionSnapshot snapshot_with(int correct, int wrong, TimePoint start, TimePoint last) {
  SessionSnapshot s;
  s.game_key = KEY;
  s.started_at = start;
  s.last_answer_at = last;
  s.metrics = {{"levels_cleared", 0},    {"correct_actions", correct},
               {"wrong_actions", wrong}, {"hints_used", 0},
               {"restarts", 0},          {"score", correct}};
  return s;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

TEST(JournalText, ReadsBackWhatItWroteAndRefusesAnythingLess) {
  const SessionSnapshot s =
      snapshot_with(7, 2, local_time(11, 0, 0, 250), local_time(11, 3, 21, 999));
  const std::string text = journal_text(s);
  EXPECT_EQ(parse_journal(text), s);

  struct Case {
    const char* what;
    std::string text;
  };
  const std::string cut = text.substr(0, text.size() - 4);
  std::string bad_number = text;
  bad_number.replace(bad_number.find("correct_actions=7"), 17, "correct_actions=7x");
  std::string no_start = text;
  no_start.erase(no_start.find("started_at="), no_start.find('\n', no_start.find("started_at=")) -
                                                   no_start.find("started_at=") + 1);
  const Case refused[] = {
      {"empty", ""},
      {"cut short before its end line", cut},
      {"another kind of file", "game,status\r\n" + text},
      {"a count that is not a number", bad_number},
      {"no start time", no_start},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(parse_journal(c.text), std::nullopt) << c.what;
  }
}

class Journal : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path dir() const { return tmp.path(); }
};

// Each mode keeps the newest snapshot on disk while the session is under way
// and leaves nothing behind when it closes.
TEST_F(Journal, HoldsTheNewestSnapshotWhileOpenAndNothingAfterClose) {
  for (const auto mode : {SessionJournal::Mode::background, SessionJournal::Mode::synchronous,
                          SessionJournal::Mode::unflushed}) {
    SCOPED_TRACE(static_cast<int>(mode));
    SessionJournal journal(mode);
    const TimePoint start = local_time(10, 0, 0);
    ASSERT_TRUE(journal.open(dir(), snapshot_with(0, 0, start, start)));
    ASSERT_TRUE(journal.path());
    EXPECT_EQ(journal.path()->parent_path(), dir());
    for (int n = 1; n <= 40; ++n) {
      journal.record(snapshot_with(n, n / 3, start, start + std::chrono::seconds(n)));
    }
    journal.flush();
    const auto on_disk = parse_journal(read_bytes(*journal.path()));
    EXPECT_EQ(on_disk, snapshot_with(40, 13, start, start + std::chrono::seconds(40)));
    EXPECT_EQ(names_in(dir()).size(), 2u) << "the journal and its lock, no temporary file";

    journal.close();
    EXPECT_EQ(journal.path(), std::nullopt);
    EXPECT_TRUE(names_in(dir()).empty());
    journal.record(snapshot_with(41, 13, start, start));  // after close: nothing
    journal.flush();
    EXPECT_TRUE(names_in(dir()).empty());
  }
}

TEST_F(Journal, OpenFailsWhereNoFileCanBeMadeAndOffNeverWrites) {
  std::ofstream(dir() / "file") << "x";
  SessionJournal journal;
  const TimePoint t = local_time(10, 0, 0);
  EXPECT_FALSE(journal.open(dir() / "file" / "sub", snapshot_with(0, 0, t, t)));
  EXPECT_EQ(journal.path(), std::nullopt);

  SessionJournal off(SessionJournal::Mode::off);
  EXPECT_FALSE(off.open(dir(), snapshot_with(0, 0, t, t)));
  off.record(snapshot_with(1, 0, t, t));
  EXPECT_EQ(names_in(dir()), std::set<std::string>{"file"});
}

// Two sessions under way in one directory (two programs) each keep their own
// journal, and recovery takes neither while their owners live.
TEST_F(Journal, LiveJournalsAreNeverTakenOver) {
  const TimePoint t = local_time(10, 0, 0);
  SessionJournal a(SessionJournal::Mode::synchronous);
  SessionJournal b(SessionJournal::Mode::synchronous);
  ASSERT_TRUE(a.open(dir(), snapshot_with(1, 0, t, t)));
  ASSERT_TRUE(b.open(dir(), snapshot_with(2, 0, t, t)));
  EXPECT_NE(*a.path(), *b.path());
  int calls = 0;
  EXPECT_EQ(recover_journals(dir(), KEY,
                             [&](const SessionSnapshot&) {
                               ++calls;
                               return true;
                             }),
            0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(names_in(dir()).size(), 4u);
}

// What a session left behind when its program ended without finishing it:
// the journal files, with the lock let go (the journal object's end does
// that, as the system does for a killed process).
fs::path abandon(const fs::path& dir, const SessionSnapshot& s) {
  SessionJournal journal(SessionJournal::Mode::synchronous);
  if (!journal.open(dir, s)) return {};
  journal.record(s);
  return *journal.path();
}

TEST_F(Journal, AnAbandonedJournalGivesItsRowOnceAndIsRemoved) {
  const TimePoint start = local_time(9, 0, 0);
  const SessionSnapshot left = snapshot_with(3, 1, start, start + std::chrono::seconds(95));
  ASSERT_FALSE(abandon(dir(), left).empty());
  std::vector<SessionSnapshot> got;
  const auto take = [&](const SessionSnapshot& s) {
    got.push_back(s);
    return true;
  };
  EXPECT_EQ(recover_journals(dir(), "another_game", take), 0) << "another game's key";
  EXPECT_EQ(recover_journals(dir(), KEY, take), 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], left);
  EXPECT_TRUE(names_in(dir()).empty());
  EXPECT_EQ(recover_journals(dir(), KEY, take), 0);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(Journal, AJournalWhoseRowCannotBeWrittenStaysAndAnUnreadableOneIsSetAside) {
  const TimePoint t = local_time(9, 0, 0);
  const fs::path kept = abandon(dir(), snapshot_with(2, 0, t, t));
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(recover_journals(dir(), KEY, [](const SessionSnapshot&) { return false; }), 0);
  EXPECT_TRUE(fs::exists(kept)) << "kept for the next start";
  EXPECT_EQ(names_in(dir()).size(), 2u);

  // The same journal, now damaged: it is no row, but its bytes are kept.
  std::ofstream(kept, std::ios::binary | std::ios::trunc) << "nuriham session journal 1\ngame_";
  int calls = 0;
  EXPECT_EQ(recover_journals(dir(), KEY,
                             [&](const SessionSnapshot&) {
                               ++calls;
                               return true;
                             }),
            0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(names_in(dir()), std::set<std::string>{kept.filename().string() + ".unreadable"});
}

// Through SessionRecords: the journal lies where the row goes, the recovered
// row is "stopped", from the real start to the last answer, with its counts.
TEST_F(Journal, RecoveredRowsHaveTheUsualFormInTheUsualFile) {
  const fs::path logs = dir() / "session_logs";
  TimePoint now = local_time(14, 0, 0);
  {
    SessionRecords records([] { return std::vector<fs::path>(); },
                           SessionJournal::Mode::synchronous);
    SessionLogger logger(KEY, logs, [&] { return now; });
    records.start(logger, "ko");
    ASSERT_TRUE(records.journal().path());
    EXPECT_EQ(records.journal().path()->parent_path(), logs);
    for (int n = 0; n < 3; ++n) {
      logger.increment(n == 1 ? "wrong_actions" : "correct_actions");
      logger.set_metric("score", n == 0 ? 1 : 2 - (n == 1));
      records.note_answer(logger, now + std::chrono::seconds(10 * (n + 1)));
    }
    // The program dies here: no finish.
  }
  SessionRecords next([] { return std::vector<fs::path>(); }, SessionJournal::Mode::synchronous);
  SessionLogger logger(KEY, logs, [&] { return now; });
  EXPECT_EQ(next.recover(logger), 1);
  EXPECT_EQ(next.recover(logger), 0) << "exactly once";
  EXPECT_EQ(read_bytes(logs / (KEY + "_sessions.csv")),
            SessionLogger::HEADER + KEY +
                ",stopped,2025-03-14T14:00:00,2025-03-14T14:00:30,30,ko,0,2,1,0,0,2\r\n");
  EXPECT_EQ(names_in(logs), std::set<std::string>{KEY + "_sessions.csv"});
}

// A finished session's row that finds no place keeps its journal (lock
// held) until the row is written with the next one, so a kill in between
// still leaves the session to recover.
TEST_F(Journal, AHeldRowKeepsItsJournalUntilTheRowIsWritten) {
  std::ofstream(dir() / "blocker") << "not a directory";
  const fs::path logs = dir() / "session_logs";
  SessionLogger::TimePoint now = local_time(15, 0, 0);
  SessionRecords records([] { return std::vector<fs::path>(); }, SessionJournal::Mode::synchronous);
  SessionLogger logger(KEY, logs, [&] { return now; });
  records.start(logger, "ko");
  logger.increment("correct_actions");
  records.note_answer(logger, now);
  // The directory goes bad before the finish: a file where the CSV should be.
  fs::create_directory(logs / (KEY + "_sessions.csv"));
  EXPECT_EQ(records.finish(logger, "stopped"), std::nullopt);
  EXPECT_FALSE(records.held_rows().empty());
  EXPECT_EQ(names_in(logs).size(), 3u) << "the journal and its lock stay";
  SessionRecords other([] { return std::vector<fs::path>(); }, SessionJournal::Mode::synchronous);
  EXPECT_EQ(other.recover(logger), 0) << "its owner still lives";

  fs::remove(logs / (KEY + "_sessions.csv"));
  records.start(logger, "ko");
  records.finish(logger, "stopped");
  EXPECT_EQ(read_session_file(logs / (KEY + "_sessions.csv"), KEY).size(), 2u);
  EXPECT_EQ(names_in(logs), std::set<std::string>{KEY + "_sessions.csv"});
}

#ifndef _WIN32
// The real thing: a process killed with SIGKILL after three answers, its
// journal written in the background as the game does.
TEST_F(Journal, AKilledProcessLeavesAJournalThatTheNextStartRecovers) {
  const fs::path logs = dir() / "session_logs";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SessionRecords records([] { return std::vector<fs::path>(); });
    SessionLogger logger(KEY, logs, [] { return local_time(16, 0, 0); });
    records.start(logger, "ko");
    for (int n = 1; n <= 3; ++n) {
      logger.increment("correct_actions");
      logger.set_metric("score", n);
      records.note_answer(logger, local_time(16, 0, 10 * n));
    }
    records.journal().flush();
    raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(fs::exists(logs / (KEY + "_sessions.csv")));

  SessionRecords records([] { return std::vector<fs::path>(); });
  SessionLogger logger(KEY, logs);
  EXPECT_EQ(records.recover(logger), 1);
  const auto rows = read_session_file(logs / (KEY + "_sessions.csv"), KEY);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "stopped");
  EXPECT_EQ(rows[0][2], "2025-03-14T16:00:00");
  EXPECT_EQ(rows[0][3], "2025-03-14T16:00:30");
  EXPECT_EQ(column(rows[0], "correct_actions"), 3);
  EXPECT_EQ(names_in(logs).size(), 1u);
}

// New files take what the umask leaves of rw-rw-rw-: the session file (made
// under a temporary name and linked into place), the journal and its lock.
TEST_F(Journal, NewFilesHonourTheUmask) {
  const auto mode_of = [](const fs::path& f) {
    struct stat st {};
    return stat(f.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  for (const mode_t mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    const fs::path logs = dir() / ("logs" + std::to_string(mask));
    const mode_t old = umask(mask);
    SessionRecords records([] { return std::vector<fs::path>(); },
                           SessionJournal::Mode::synchronous);
    SessionLogger logger(KEY, logs);
    records.start(logger, "ko");
    std::vector<int> modes;
    for (const auto& name : names_in(logs)) modes.push_back(mode_of(logs / name));
    records.finish(logger, "stopped");
    modes.push_back(mode_of(logs / (KEY + "_sessions.csv")));
    // A row appended to an existing file leaves its mode alone.
    records.start(logger, "ko");
    records.finish(logger, "stopped");
    umask(old);
    modes.push_back(mode_of(logs / (KEY + "_sessions.csv")));
    const int wanted = static_cast<int>(0666 & ~mask);
    EXPECT_EQ(modes, std::vector<int>(4, wanted)) << "journal, lock, new CSV, appended CSV";
  }
}
#endif

}  // namespace
}  // namespace nuriham
