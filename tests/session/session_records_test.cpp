// Where rows go when the directory beside the program cannot be written: the
// per-user directory, else held back and written with the next row.
//
// Tests run as root, where permission bits stop nothing; a regular file where
// a parent directory should be makes creation fail for anyone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "session/session_records.h"
#include "support/game_fixture.h"
#include "support/session_csv.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using namespace nuriham::testing;

const std::string KEY = "morvik_30_word_list_delayed_recall";

class Records : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(tmp.path() / "blocker") << "not a directory"; }

  fs::path blocked() const { return tmp.path() / "blocker" / "session_logs"; }
  fs::path primary() const { return tmp.path() / "install" / "session_logs"; }
  fs::path user() const { return tmp.path() / "user" / "session_logs"; }

  SessionLogger logger_in(const fs::path& dir) {
    return SessionLogger(KEY, dir, [this] { return now += std::chrono::seconds(5); });
  }

  static void play(SessionRecords& records, SessionLogger& logger, int correct, int wrong) {
    records.start(logger, "ko");
    ASSERT_TRUE(logger.active);
    logger.increment("correct_actions", correct);
    logger.increment("wrong_actions", wrong);
    logger.set_metric("score", correct);
  }

  TempDir tmp;
  SessionLogger::TimePoint now = std::chrono::system_clock::now();
};

TEST_F(Records, AWritableDirectoryBesideTheProgramIsUsedAndTheFallbackNeverAsked) {
  bool asked = false;
  SessionRecords records([&] {
    asked = true;
    return std::vector<fs::path>{user()};
  });
  SessionLogger logger = logger_in(primary());
  play(records, logger, 3, 1);
  EXPECT_EQ(records.finish(logger, "stopped"), primary() / (KEY + "_sessions.csv"));
  EXPECT_FALSE(asked);
  EXPECT_FALSE(logger.active);
  const auto rows = read_session_file(primary() / (KEY + "_sessions.csv"), KEY);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(column(rows[0], "correct_actions"), 3);
}

TEST_F(Records, AnUnwritableInstallSendsTheRowToTheUserDirectory) {
  SessionRecords records([this] { return std::vector<fs::path>{user()}; });
  SessionLogger logger = logger_in(blocked());
  play(records, logger, 2, 5);
  const auto written = records.finish(logger, "completed");
  EXPECT_EQ(written, user() / (KEY + "_sessions.csv"));
  EXPECT_FALSE(logger.active);
  EXPECT_TRUE(records.held_rows().empty());

  play(records, logger, 1, 0);
  records.finish(logger, "stopped");
  const auto rows = read_session_file(user() / (KEY + "_sessions.csv"), KEY);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "completed");
  EXPECT_EQ(column(rows[0], "wrong_actions"), 5);
  EXPECT_EQ(column(rows[1], "correct_actions"), 1);
}

// Nowhere to write: the session still ends, and its row goes out in front of
// the next row that can be written.
TEST_F(Records, RowsThatFindNoPlaceAreHeldAndWrittenAheadOfTheNextOne) {
  struct Fallback {
    const char* name;
    std::vector<fs::path> dirs;
  };
  const Fallback fallbacks[] = {{"no user directory", {}},
                                {"user directories blocked too", {blocked(), blocked() / "x"}}};
  // Then a place to write comes free: the install directory, or a per-user
  // directory while the install stays blocked.
  const bool install_frees[] = {true, false};
  for (const Fallback& f : fallbacks) {
    for (const bool install_free : install_frees) {
      SCOPED_TRACE(std::string(f.name) +
                   (install_free ? ", then the install" : ", then a user directory"));
      fs::remove_all(primary());
      fs::remove_all(user());
      std::vector<fs::path> dirs = f.dirs;
      SessionRecords records([&] { return dirs; });
      SessionLogger logger = logger_in(tmp.path() / "blocker" / "other" / "session_logs");

      play(records, logger, 4, 0);
      EXPECT_EQ(records.finish(logger, "stopped"), std::nullopt);
      EXPECT_FALSE(logger.active) << "the next game starts a fresh session";
      play(records, logger, 0, 2);
      EXPECT_EQ(records.finish(logger, "stopped"), std::nullopt);
      EXPECT_FALSE(records.held_rows().empty());

      fs::path written;
      if (install_free) {
        logger.log_dir = primary();
        written = primary() / (KEY + "_sessions.csv");
      } else {
        dirs.push_back(user());
        written = user() / (KEY + "_sessions.csv");
      }
      play(records, logger, 6, 1);
      EXPECT_TRUE(logger.active);
      EXPECT_EQ(records.finish(logger, "completed"), written);
      EXPECT_TRUE(records.held_rows().empty());

      const auto rows = read_session_file(written, KEY);
      ASSERT_EQ(rows.size(), 3u);
      EXPECT_EQ(column(rows[0], "correct_actions"), 4);
      EXPECT_EQ(column(rows[1], "wrong_actions"), 2);
      EXPECT_EQ(column(rows[2], "correct_actions"), 6);
      EXPECT_EQ(rows[2][1], "completed");
      EXPECT_LT(rows[0][2], rows[1][2]) << "held rows keep the order the sessions finished in";
    }
  }
}

// The first per-user directory blocked, the second free: the row goes there
// rather than being held.
TEST_F(Records, EachUserDirectoryIsTriedInTurn) {
  SessionRecords records([this] { return std::vector<fs::path>{blocked(), user()}; });
  SessionLogger logger = logger_in(tmp.path() / "blocker" / "install");
  play(records, logger, 1, 1);
  EXPECT_EQ(records.finish(logger, "stopped"), user() / (KEY + "_sessions.csv"));
  EXPECT_TRUE(records.held_rows().empty());
}

TEST_F(Records, FinishingWithNoSessionDoesNothing) {
  SessionRecords records([this] { return std::vector<fs::path>{user()}; });
  SessionLogger logger = logger_in(primary());
  EXPECT_EQ(records.finish(logger, "stopped"), std::nullopt);
  EXPECT_FALSE(fs::exists(primary()));
  EXPECT_FALSE(fs::exists(user()));
  EXPECT_TRUE(records.held_rows().empty());
}

#if defined(_WIN32)
// Under the Wine test the user is 김순자, so a path made in the ANSI code
// page would not match %APPDATA% here.
TEST(UserSessionLogDirs, AreTheRoamingThenTheLocalAppDataFolders) {
  const wchar_t* app_data = _wgetenv(L"APPDATA");
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  ASSERT_NE(app_data, nullptr);
  ASSERT_NE(local, nullptr);
  const auto dirs = user_session_log_dirs();
  ASSERT_EQ(dirs.size(), 2u);
  EXPECT_EQ(dirs[0].lexically_normal(),
            (fs::path(app_data) / "nuriham" / "session_logs").lexically_normal());
  EXPECT_EQ(dirs[1].lexically_normal(),
            (fs::path(local) / "nuriham" / "session_logs").lexically_normal());
}
#else
// $XDG_DATA_HOME first, then ~/.local/share; a relative $XDG_DATA_HOME does
// not count, and one that names the same folder gives it once.
TEST(UserSessionLogDirs, AreXdgDataHomeThenTheHomeDirectorysLocalShare) {
  TempDir tmp;
  const auto saved = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) {
      setenv(name, v->c_str(), 1);
    } else {
      unsetenv(name);
    }
  };
  const auto old_data = saved("XDG_DATA_HOME");
  const auto old_home = saved("HOME");
  const fs::path home = tmp.path() / "홈 폴더";
  const fs::path local_share = home / ".local" / "share" / "nuriham" / "session_logs";
  struct Case {
    const char* what;
    std::optional<std::string> data_home;
    std::vector<fs::path> dirs;
  };
  const Case cases[] = {
      {"both",
       (tmp.path() / "data").string(),
       {tmp.path() / "data" / "nuriham" / "session_logs", local_share}},
      {"not set", std::nullopt, {local_share}},
      {"relative", std::string("data"), {local_share}},
      {"the same folder", (home / ".local" / "share").string(), {local_share}},
  };
  setenv("HOME", home.c_str(), 1);
  for (const Case& c : cases) {
    restore("XDG_DATA_HOME", c.data_home);
    EXPECT_EQ(user_session_log_dirs(), c.dirs) << c.what;
  }
  restore("XDG_DATA_HOME", old_data);
  restore("HOME", old_home);
  EXPECT_FALSE(fs::exists(home)) << "nothing is created by asking";
}
#endif

#if !defined(_WIN32)
// Where $XDG_DATA_HOME decides (Linux).
TEST(DefaultLogDir, BesideTheProgramUnlessInstalledThenPerUserFromTheStart) {
  TempDir tmp;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("XDG_DATA_HOME", (tmp.path() / "data").c_str(), 1);
  const fs::path copied = SessionLogger::default_log_dir({tmp.path() / "copy", false});
  const fs::path installed = SessionLogger::default_log_dir({tmp.path() / "share/nuriham", true});
  // No per-user directory can be made: the place beside the resources stays,
  // and the rows are kept back until one can be written.
  std::ofstream(tmp.path() / "plain_file") << "x";
  setenv("XDG_DATA_HOME", (tmp.path() / "plain_file").c_str(), 1);
  const fs::path nowhere = SessionLogger::default_log_dir({tmp.path() / "share/nuriham", true});
  if (saved) {
    setenv("XDG_DATA_HOME", saved->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(copied, tmp.path() / "copy" / "session_logs");
  EXPECT_EQ(installed.lexically_normal(), tmp.path() / "data" / "nuriham" / "session_logs");
  EXPECT_EQ(nowhere, tmp.path() / "share/nuriham" / "session_logs");
}
#endif

}  // namespace
}  // namespace nuriham
