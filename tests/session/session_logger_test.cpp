// The session logger against real files in a temporary directory, with its
// clock fixed by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <latch>
#include <thread>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/shared_file.h"
#include "session/session_log.h"
#include "support/game_fixture.h"
#include "support/session_csv.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using namespace nuriham::testing;
using std::chrono::milliseconds;
using TimePoint = SessionLogger::TimePoint;

const std::string HEADER_LINE =
    "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions,"
    "wrong_actions,hints_used,restarts,score\r\n";

class Logger : public ::testing::Test {
 protected:
  SessionLogger make(const std::string& key = "morvik_30_word_list_delayed_recall") {
    return SessionLogger(key, dir(), [this] { return now; });
  }
  fs::path dir() const { return tmp.path() / "nested" / "session_logs"; }
  std::string file_text(const SessionLogger& l) const { return read_bytes(l.file_path()); }

  TempDir tmp;
  TimePoint now = local_time(10, 2, 7);
};

TEST_F(Logger, FirstSessionMakesDirectoryAndFileLaterOnesAddOneRowEach) {
  SessionLogger logger = make();
  EXPECT_FALSE(fs::exists(dir())) << "construction touches nothing";

  logger.start();
  EXPECT_TRUE(fs::is_directory(dir()));
  EXPECT_FALSE(fs::exists(logger.file_path())) << "the file waits for the first finish";
  EXPECT_EQ(logger.file_path(), dir() / "morvik_30_word_list_delayed_recall_sessions.csv");

  logger.increment("correct_actions");
  logger.increment("correct_actions", 170);
  logger.increment("wrong_actions", 9);
  logger.set_metric("score", 171);
  now = local_time(10, 31, 55);
  logger.finish("completed");
  EXPECT_FALSE(logger.active);
  EXPECT_FALSE(logger.started_at);
  EXPECT_TRUE(logger.metrics.empty());
  EXPECT_TRUE(logger.metadata.empty());

  now = local_time(11, 0, 0);
  logger.start("ko");
  logger.increment("correct_actions", 7);
  logger.increment("wrong_actions", 2);
  logger.set_metric("score", 7);
  now = local_time(11, 3, 21);
  logger.finish("stopped");

  EXPECT_EQ(file_text(logger),
            HEADER_LINE +
                "morvik_30_word_list_delayed_recall,completed,2025-03-14T10:02:07,"
                "2025-03-14T10:31:55,1788,ko,0,171,9,0,0,171\r\n"
                "morvik_30_word_list_delayed_recall,stopped,2025-03-14T11:00:00,"
                "2025-03-14T11:03:21,201,ko,0,7,2,0,0,7\r\n");
}

TEST_F(Logger, StampsCutTheFractionAndDurationIsTruncatedFromFullPrecision) {
  struct Case {
    TimePoint start, end;
    const char* started_at;
    const char* ended_at;
    const char* duration;
  };
  const Case cases[] = {
      {local_time(10, 0, 0, 900), local_time(10, 0, 2, 100), "10:00:00", "10:00:02", "1"},
      {local_time(9, 59, 0), local_time(9, 59, 59, 900), "09:59:00", "09:59:59", "59"},
      {local_time(23, 59, 59, 999), local_time(23, 59, 59, 999), "23:59:59", "23:59:59", "0"},
      {local_time(0, 0, 0, 400), local_time(0, 0, 1, 300), "00:00:00", "00:00:01", "0"},
  };
  SessionLogger logger = make();
  std::string expected = HEADER_LINE;
  for (const Case& c : cases) {
    now = c.start;
    logger.start();
    now = c.end;
    logger.finish("stopped");
    expected += std::string("morvik_30_word_list_delayed_recall,stopped,2025-03-14T") +
                c.started_at + ",2025-03-14T" + c.ended_at + "," + c.duration +
                ",ko,0,0,0,0,0,0\r\n";
  }
  EXPECT_EQ(file_text(logger), expected);
}

// A file left empty (truncated, or made by hand) gets the header with its
// first row: without it, every CSV reader takes that row for the column names.
TEST_F(Logger, AnExistingEmptyFileGetsTheHeaderWithItsFirstRow) {
  SessionLogger logger = make();
  logger.start();
  { std::ofstream(logger.file_path(), std::ios::binary); }
  logger.finish("stopped");
  logger.start();
  logger.finish("stopped");
  const std::string row =
      "morvik_30_word_list_delayed_recall,stopped,2025-03-14T10:02:07,"
      "2025-03-14T10:02:07,0,ko,0,0,0,0,0,0\r\n";
  EXPECT_EQ(file_text(logger), HEADER_LINE + row + row);
}

// A file whose last line lacks its end (cut short by another tool, edited by
// hand) gets the line ended before the row, so the row stays a row of its own.
TEST_F(Logger, ARowAlwaysStartsOnALineOfItsOwn) {
  const std::string row =
      "morvik_30_word_list_delayed_recall,stopped,2025-03-14T10:02:07,"
      "2025-03-14T10:02:07,0,ko,0,0,0,0,0,0\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::string added;
  };
  const Case cases[] = {
      {"whole lines", HEADER_LINE + row, row},
      {"last line without its end", HEADER_LINE + "x,1,0", "\r\n" + row},
      {"last line ended by CR alone", HEADER_LINE + "x,1,0\r", "\n" + row},
      {"header only, cut before CR LF", HEADER_LINE.substr(0, HEADER_LINE.size() - 2),
       "\r\n" + row},
      {"last line ended by LF alone", HEADER_LINE + "x,1,0\n", row},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionLogger logger = make();
    logger.start();
    { std::ofstream(logger.file_path(), std::ios::binary | std::ios::trunc) << c.before; }
    logger.finish("stopped");
    EXPECT_EQ(file_text(logger), c.before + c.added);
  }
}

TEST_F(Logger, MissingValuesTakeDefaultsAndUnknownMetricsNeverReachTheFile) {
  SessionLogger logger = make();
  logger.start();
  logger.increment("bonus_rounds", 4);
  logger.set_metric("streak", 12);
  logger.increment("wrong_actions", 3);
  // What a caller may have left out entirely.
  std::erase_if(logger.metrics, [](const auto& m) { return m.first == "score"; });
  logger.metadata.clear();
  logger.finish("stopped");

  logger.start();
  logger.set_metadata("language", "en");
  logger.set_metadata("region", "kr");
  logger.finish("stopped");

  const auto rows = parse_strict_csv(file_text(logger));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1],
            (CsvRecord{"morvik_30_word_list_delayed_recall", "stopped", "2025-03-14T10:02:07",
                       "2025-03-14T10:02:07", "0", "ko", "0", "0", "3", "0", "0", "0"}));
  EXPECT_EQ(rows[2][5], "en");
  EXPECT_EQ(rows[2].size(), 12u);
}

TEST_F(Logger, FieldsWithCommaQuoteOrLineBreakAreQuotedAndNothingElseIs) {
  struct Case {
    std::string key;
    std::string written;
  };
  const Case cases[] = {
      {"plain_key", "plain_key"},           {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\nonly", "\"lf\nonly\""},         {"cr\ronly", "\"cr\ronly\""},
      {"누리함 space", "누리함 space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // The row alone: such a key also names the file, which not every file
    // system takes (Windows refuses quotes and line breaks in names).
    SessionLogger logger = make(c.key);
    logger.start();
    const std::string row = logger.make_row("stopped", now);
    EXPECT_EQ(row,
              c.written + ",stopped,2025-03-14T10:02:07,2025-03-14T10:02:07,0,ko,0,0,0,0,0,0\r\n");
    const auto rows = parse_strict_csv(HEADER_LINE + row);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], c.key) << "reads back to the same text";
  }
}

TEST_F(Logger, CountingOutsideASessionIsIgnoredAndFinishingTwiceWritesOneRow) {
  SessionLogger logger = make();
  logger.increment("correct_actions");
  logger.set_metric("score", 5);
  logger.set_metadata("language", "en");
  logger.finish("stopped");
  EXPECT_TRUE(logger.metrics.empty());
  EXPECT_TRUE(logger.metadata.empty());
  EXPECT_FALSE(fs::exists(dir())) << "finish outside a session creates nothing";

  logger.start();
  logger.increment("correct_actions");
  logger.finish("completed");
  logger.finish("stopped");
  logger.increment("correct_actions");
  EXPECT_TRUE(logger.metrics.empty());

  const auto rows = read_session_file(logger.file_path(), "morvik_30_word_list_delayed_recall");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "completed");
  EXPECT_EQ(column(rows[0], "correct_actions"), 1);
}

TEST_F(Logger, AFailedWriteThrowsAndKeepsTheSessionUnderWay) {
  SessionLogger logger = make();
  logger.start();
  logger.increment("wrong_actions", 2);
  // A directory where the file should be makes the open fail, even for root.
  fs::create_directory(logger.file_path());
  now = local_time(10, 5, 0);
  EXPECT_THROW(logger.finish("stopped"), std::system_error);
  EXPECT_TRUE(logger.active);
  ASSERT_TRUE(logger.started_at);
  EXPECT_EQ(*logger.started_at, local_time(10, 2, 7));

  fs::remove(logger.file_path());
  logger.finish("stopped");
  const auto rows = read_session_file(logger.file_path(), "morvik_30_word_list_delayed_recall");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(column(rows[0], "wrong_actions"), 2);
  EXPECT_EQ(rows[0][3], "2025-03-14T10:05:00");
}

TEST_F(Logger, StartThrowsWhenTheDirectoryCannotBeMadeAndStaysIdle) {
  // A regular file in the way stops the directory, even for root.
  { std::ofstream(tmp.path() / "nested"); }
  SessionLogger logger = make();
  EXPECT_THROW(logger.start(), std::exception);
  EXPECT_FALSE(logger.active);
  EXPECT_FALSE(logger.started_at);
}

// Runs body(0) .. body(count - 1) at the same moment, each in a process of
// its own (POSIX) or a thread of its own (Windows, where each call still
// opens the file by itself, as separate programs would); true when every
// body returned true.
bool all_at_once(int count, const std::function<bool(int)>& body) {
#ifdef _WIN32
  std::latch gate(count);
  std::vector<char> ok(static_cast<std::size_t>(count), 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      gate.arrive_and_wait();
      ok[static_cast<std::size_t>(i)] = body(i);
    });
  }
  for (auto& t : threads) t.join();
  return std::all_of(ok.begin(), ok.end(), [](char v) { return v != 0; });
#else
  int gate[2];
  if (pipe(gate) != 0) return false;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(gate[1]);
      char c;
      [[maybe_unused]] const ssize_t r = read(gate[0], &c, 1);  // returns when the gate closes
      _exit(body(i) ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  bool ok = true;
  for (const pid_t pid : children) {
    int status = 0;
    ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  return ok;
#endif
}

// Writers that append to one file at once, the first of them creating it:
// one header, every row whole.
TEST_F(Logger, ConcurrentAppendsNeitherDoubleTheHeaderNorMixRows) {
  constexpr int kProcesses = 8;
  constexpr int kRowsEach = 40;
  const fs::path file = tmp.path() / "shared_sessions.csv";
  const bool all_written = all_at_once(kProcesses, [&](int p) {
    bool ok = true;
    for (int k = 0; k < kRowsEach; ++k) {
      // Long rows make a torn write easy to see.
      const std::string row = "p" + std::to_string(p) + "," + std::to_string(k) + "," +
                              std::string(6000, static_cast<char>('a' + p)) + "\r\n";
      try {
        SessionLogger::append_rows(file, row);
      } catch (...) {
        ok = false;
      }
    }
    return ok;
  });
  EXPECT_TRUE(all_written);

  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
  const auto records = parse_strict_csv(read_bytes(file));
  ASSERT_EQ(records.size(), 1u + kProcesses * kRowsEach);
  ASSERT_EQ(records[0].size(), SESSION_COLUMNS.size()) << "the header comes first";
  EXPECT_EQ(records[0], SESSION_COLUMNS);
  std::set<std::pair<std::string, std::string>> seen;
  std::vector<int> next(kProcesses, 0);
  for (std::size_t i = 1; i < records.size(); ++i) {
    const CsvRecord& r = records[i];
    ASSERT_EQ(r.size(), 3u) << "row " << i;
    const int p = std::stoi(r[0].substr(1));
    ASSERT_TRUE(p >= 0 && p < kProcesses);
    EXPECT_TRUE(r[2] == std::string(6000, 'a' + p)) << "row " << i << " is torn";
    EXPECT_EQ(std::stoi(r[1]), next[p]++) << "each process's rows stay in order";
  }
}

#ifndef _WIN32
// A write cut short (here by the file-size limit, as a full disk would) must
// not leave half a row for the next row to be glued to.
TEST_F(Logger, AWriteCutShortLeavesNoPartialRow) {
  const fs::path file = tmp.path() / "limited_sessions.csv";
  SessionLogger::append_rows(file, "first\r\n");
  const std::string before = read_bytes(file);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(before.size() + 100),
                       static_cast<rlim_t>(before.size() + 100)};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      SessionLogger::append_rows(file, std::string(300, 'x') + "\r\n");
    } catch (const std::system_error&) {
      _exit(0);
    }
    _exit(1);  // the write should not have gone through
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the short write was reported as a failure";
  EXPECT_EQ(read_bytes(file), before);
}

// The names in `dir`, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The write that would create the file fails (the file-size limit stops it
// at once, inside the header, or inside the row, as a full disk would): the
// failure is reported, the session stays under way, and neither the file nor
// its temporary stays behind, so the next finish writes the file whole.
TEST_F(Logger, AFailedFirstWriteReportsItAndLeavesNoFileOrTemporaryBehind) {
  const rlim_t row_size = 105;  // a row of this test's session
  const struct {
    const char* name;
    rlim_t limit;
  } kCases[] = {{"no byte", 0},
                {"inside the header", 40},
                {"inside the row", HEADER_LINE.size() + row_size / 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir());
    now = local_time(10, 2, 7);
    SessionLogger logger = make();
    logger.start();
    logger.increment("correct_actions", 3);
    logger.set_metric("score", 3);
    now = local_time(10, 4, 0);
    ASSERT_EQ(logger.make_row("completed", now).size(), row_size);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.limit, c.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      try {
        logger.finish("completed");
      } catch (const std::system_error& e) {
        _exit(e.code() == std::errc::file_too_large && logger.active ? 0 : 2);
      } catch (...) {
        _exit(3);
      }
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: reported as written; 2: another error, or the session ended; 3: not a system_error";
    EXPECT_EQ(names_in(dir()), std::vector<std::string>{}) << "no file, no temporary file";

    logger.finish("completed");
    EXPECT_EQ(file_text(logger), HEADER_LINE +
                                     "morvik_30_word_list_delayed_recall,completed,"
                                     "2025-03-14T10:02:07,2025-03-14T10:04:00,113,ko,0,3,0,0,0,3"
                                     "\r\n");
  }
}

// Stand-ins for the hard-link call, each as a file system or another writer
// would make it fail; `links` counts the calls.
int links = 0;
const std::string OTHER_ROW = "other,writer\r\n";

void write_other_writers_file(const char* to) {
  std::ofstream(to, std::ios::binary) << HEADER_LINE << OTHER_ROW;
}
int no_hard_links(const char*, const char*) {
  ++links;
  errno = EPERM;  // what Linux gives on FAT and other file systems without them
  return -1;
}
int no_hard_links_and_another_writer_creates_the_file(const char*, const char* to) {
  ++links;
  write_other_writers_file(to);
  errno = EPERM;
  return -1;
}
int another_writer_links_first(const char* from, const char* to) {
  ++links;
  write_other_writers_file(to);
  return ::link(from, to);  // EEXIST
}
int file_keeps_vanishing(const char*, const char*) {
  ++links;
  errno = EEXIST;  // it was there at the link, and is gone again at the open
  return -1;
}

class LinkFault {
 public:
  explicit LinkFault(LinkCall call) : saved_(shared_file_link_call()) {
    shared_file_link_call() = call;
    links = 0;
  }
  ~LinkFault() { shared_file_link_call() = saved_; }
  LinkFault(const LinkFault&) = delete;
  LinkFault& operator=(const LinkFault&) = delete;

 private:
  LinkCall saved_;
};

// Creating the file when the hard link cannot be made: without hard links
// the file is created exclusively instead; a file another writer made in
// the meantime gets the row appended. One header, every row, no temporary.
TEST_F(Logger, CreatingTheFileWithoutHardLinksOrAfterAnotherWriter) {
  const std::string row = "mine\r\n";
  const struct {
    const char* name;
    LinkCall call;
    std::string expected;
  } kCases[] = {
      {"no hard links", no_hard_links, HEADER_LINE + row},
      {"no hard links, and another writer creates the file meanwhile",
       no_hard_links_and_another_writer_creates_the_file, HEADER_LINE + OTHER_ROW + row},
      {"another writer links its file first", another_writer_links_first,
       HEADER_LINE + OTHER_ROW + row},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = tmp.path() / std::to_string(&c - kCases);
    fs::create_directories(dir);
    const fs::path file = dir / "s_sessions.csv";
    {
      const LinkFault fault(c.call);
      EXPECT_NO_THROW(SessionLogger::append_rows(file, row));
      EXPECT_EQ(links, 1);
    }
    EXPECT_EQ(read_bytes(file), c.expected);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"s_sessions.csv"});
    SessionLogger::append_rows(file, "next\r\n");
    EXPECT_EQ(read_bytes(file), c.expected + "next\r\n");
  }
}

// A file that is there whenever it is to be created and gone whenever it is
// to be appended to is given up on after a few rounds: the failure is
// reported, nothing is left behind, and the session stays under way for a
// later try.
TEST_F(Logger, TheRetryGivesUpOnAFileThatKeepsVanishing) {
  SessionLogger logger = make();
  logger.start();
  logger.increment("wrong_actions");
  {
    const LinkFault fault(file_keeps_vanishing);
    try {
      logger.finish("stopped");
      ADD_FAILURE() << "finish() reported the row written";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
    }
    EXPECT_EQ(links, 4) << "one link per round";
  }
  EXPECT_TRUE(logger.active);
  EXPECT_EQ(names_in(dir()), std::vector<std::string>{});

  now = local_time(10, 3, 0);
  logger.finish("stopped");
  EXPECT_EQ(file_text(logger), HEADER_LINE +
                                   "morvik_30_word_list_delayed_recall,stopped,2025-03-14T10:02:07,"
                                   "2025-03-14T10:03:00,53,ko,0,0,1,0,0,0\r\n");
}
#endif

}  // namespace
}  // namespace nuriham
