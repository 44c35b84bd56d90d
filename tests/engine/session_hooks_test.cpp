// The engine's session hooks, driven through SDL's real event queue: which
// ways of playing leave which row, read back with a strict CSV reader.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/game_fixture.h"
#include "support/session_csv.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using namespace nuriham::testing;
using std::chrono::milliseconds;
using TimePoint = SessionLogger::TimePoint;

// Every row's first field is this key, and the strict reader is given the same key to check
// against.
const std::string KEY(Game::CONSTANTS.SESSION_NAME);
// The one CSV file that all sessions append to. Each test checks how many rows it holds.
const std::string FILE_NAME = KEY + "_sessions.csv";

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Keeps only the pointer `name`, so the string it points to must outlive the object. A value
  // already set is saved so the destructor can put it back.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // Restores the saved value if there was one. Otherwise it unsets the variable, so the variable
    // is left as it was found.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Copying is deleted so that only one object restores or unsets the variable.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SessionHooks : public ::testing::Test {
 protected:
  // Each test gets a game that writes under its own temporary directory.
  void SetUp() override { game_ = make(log_dir()); }

  std::unique_ptr<Game> make(const fs::path& dir) {
    EngineOptions o = test_options(dir);
    // The clock reads the member `now` each time it is called, so a test sets `now` before a key
    // press to fix the timestamps the next row or journal gets.
    o.session_clock = [this] { return now; };
    // A fixed seed gives the same word lists and option orders on every run.
    return std::make_unique<Game>(o, RandomEngine(11));
  }

  Game& g() { return *game_; }
  fs::path log_dir() const { return tmp.path() / "session_logs"; }
  std::vector<CsvRecord> rows_in(const fs::path& dir) const {
    // A missing file reads as no rows, so tests can check "nothing written" without the strict
    // reader failing on an absent file.
    if (!fs::exists(dir / FILE_NAME)) return {};
    return read_session_file(dir / FILE_NAME, KEY);
  }
  std::vector<CsvRecord> rows() const { return rows_in(log_dir()); }

  void press(SDL_Keycode key) {
    push_key(key);
    // One event is pushed and one step handles it. A false step means the game asked to quit,
    // which these presses must never do.
    ASSERT_TRUE(g().step());
  }
  // Space from the menu to the first question of the level under way.
  void start_game() {
    press(SDLK_SPACE);
    ASSERT_EQ(g().state(), GameState::PLAYING);
    ASSERT_TRUE(g().session_active());
  }
  void to_question() {
    while (g().level_study_active() || g().study_phase()) press(SDLK_SPACE);
  }
  // Clicks the right or a wrong answer of the current question.
  void answer(bool right) {
    const Trial& trial = g().levels().get_current_trial();
    // For a wrong answer it takes the next option, wrapping to 0. This always differs from the
    // right one when there are two or more options. With four options and correct_index 3, the
    // pick is 0.
    const int pick = right ? trial.correct_index
                           : (trial.correct_index + 1) % static_cast<int>(trial.options.size());
    // Throws through at() if the option has no drawn rectangle. This keeps a click from landing
    // outside every option.
    const Rect r = g().option_rects().at(pick);
    push_mouse(r.centerx(), r.centery());
    ASSERT_TRUE(g().step());
    ASSERT_EQ(g().state(), GameState::FEEDBACK);
  }
  // Plays to the end of the level; the answers given are right except where
  // `wrong_at(n)` is true for the game's n-th answer. Returns {right, wrong}.
  std::pair<int, int> play_level(const std::function<bool(int)>& wrong_at) {
    std::pair<int, int> counts;
    to_question();
    while (g().state() == GameState::PLAYING) {
      // total_trials() counts the answers given so far in the whole game, so `wrong_at` sees a
      // 0-based game-wide index. `n == 1` makes the second answer wrong.
      const bool right = !wrong_at(g().total_trials());
      answer(right);
      (right ? counts.first : counts.second) += 1;
      // Only the countdown's last frame is drawn; its length is the engine tests' business.
      while (g().feedback_timer() > 1) g().update();
      // The last feedback frame moves on either to the next question (PLAYING) or to a summary,
      // which ends the loop.
      EXPECT_TRUE(g().step());
      // Study screens shown before the next question are skipped so the loop always answers a
      // question.
      if (g().state() == GameState::PLAYING) to_question();
    }
    return counts;
  }
  std::pair<int, int> play_game(const std::function<bool(int)>& wrong_at) {
    start_game();
    std::pair<int, int> counts;
    // Each pass plays one level. Space on a LEVEL_COMPLETE summary starts the next. Any other
    // state, GAME_COMPLETE after the last level, ends the game.
    for (;;) {
      const auto level = play_level(wrong_at);
      counts.first += level.first;
      counts.second += level.second;
      if (g().state() != GameState::LEVEL_COMPLETE) break;
      press(SDLK_SPACE);
    }
    return counts;
  }

  TempDir tmp;
  // The fraction of a second is there on purpose. The CSV shows only whole seconds, while the
  // journal keeps the exact time.
  TimePoint now = local_time(10, 0, 0, 900);
  std::unique_ptr<Game> game_;
};

TEST_F(SessionHooks, EscapeOnTheFirstStudyScreenWritesAStoppedRowOfZeros) {
  start_game();
  EXPECT_TRUE(g().level_study_active());
  EXPECT_TRUE(fs::is_directory(log_dir())) << "the directory is made when the session starts";
  EXPECT_FALSE(fs::exists(log_dir() / FILE_NAME));
  // Elapsed time is 10:00:13.100 minus 10:00:00.900, which is 12.2 s. The row shows 12, and its
  // start time shows 10:00:00 with the fraction dropped.
  now = local_time(10, 0, 13, 100);
  press(SDLK_ESCAPE);
  EXPECT_EQ(g().state(), GameState::MENU);
  EXPECT_FALSE(g().session_active());
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  // After the key, the status, the two times, the seconds and the sixth field, the six counts
  // follow the metric order checked later in this file: levels_cleared, correct_actions,
  // wrong_actions, hints_used, restarts, score.
  EXPECT_EQ(r[0], (CsvRecord{KEY, "stopped", "2025-03-14T10:00:00", "2025-03-14T10:00:13", "12",
                             "ko", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(SessionHooks, EscapeDuringFeedbackCountsTheAnswersGivenSoFar) {
  struct Case {
    std::vector<bool> answers;
    int right, wrong;
  };
  const Case cases[] = {{{true}, 1, 0}, {{false}, 0, 1}, {{true, false, true}, 2, 1}};
  // All cases share one game. Each escape returns to the menu and appends a row, so each case
  // reads the last row, and the file ends with one row per case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.size());
    start_game();
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      to_question();
      answer(c.answers[i]);
      // Feedback is run out between answers but not after the last one, so the escape lands during
      // feedback.
      if (i + 1 < c.answers.size()) run_out_feedback(g());
    }
    ASSERT_EQ(g().state(), GameState::FEEDBACK);
    press(SDLK_ESCAPE);
    EXPECT_EQ(g().state(), GameState::MENU);
    EXPECT_FALSE(g().session_active());
    const auto r = rows();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back()[1], "stopped");
    EXPECT_EQ(column(r.back(), "correct_actions"), c.right);
    EXPECT_EQ(column(r.back(), "wrong_actions"), c.wrong);
    // Score equals the number of right answers in every case.
    EXPECT_EQ(column(r.back(), "score"), c.right);
    EXPECT_EQ(column(r.back(), "levels_cleared"), 0);
  }
  EXPECT_EQ(rows().size(), std::size(cases));
}

TEST_F(SessionHooks, WindowCloseOnALevelSummaryWritesAStoppedRow) {
  start_game();
  play_level([](int n) { return n == 1; });  // the second answer wrong
  ASSERT_EQ(g().state(), GameState::LEVEL_COMPLETE);
  // No row is written until the session ends, so the file is still absent here.
  EXPECT_TRUE(g().session_active()) << "a summary leaves the session running";
  EXPECT_TRUE(rows().empty());
  push_quit();
  // A window close makes step() return false. The running session is closed out with a stopped row
  // before the game quits.
  EXPECT_FALSE(g().step());
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][1], "stopped");
  // Level 1 asks its three words twice: six answers, one of them wrong.
  EXPECT_EQ(column(r[0], "correct_actions"), 5);
  EXPECT_EQ(column(r[0], "wrong_actions"), 1);
  EXPECT_EQ(column(r[0], "score"), 5);
  EXPECT_EQ(column(r[0], "levels_cleared"), 1) << "the level's last question was answered";
}

TEST_F(SessionHooks, WindowCloseInTheMenuOrGuideWritesNothing) {
  for (const bool guide : {false, true}) {
    SCOPED_TRACE(guide ? "guide" : "menu");
    // A fresh game starts in the menu for each case. The guide case reaches LICENSE with the i
    // key.
    game_.reset();
    game_ = make(log_dir());
    if (guide) press(SDLK_i);
    ASSERT_EQ(g().state(), guide ? GameState::LICENSE : GameState::MENU);
    push_quit();
    EXPECT_FALSE(g().step());
    // No session started, so not even the log directory, which is made at session start, exists.
    EXPECT_FALSE(fs::exists(log_dir()));
  }
}

TEST_F(SessionHooks, AWholeGameWritesOneCompletedRowAndClosingAfterwardsNoSecond) {
  // Answers 3, 10, 17 and so on (0-based) are wrong, spread over all twenty levels.
  const auto [right, wrong] = play_game([](int n) { return n % 7 == 3; });
  ASSERT_EQ(g().state(), GameState::GAME_COMPLETE);
  EXPECT_FALSE(g().session_active());
  auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][1], "completed");
  // List sizes of 3, 4, 5 and 6 for five levels each, asked twice, give 5 × 2 × (3+4+5+6) = 180
  // answers.
  EXPECT_EQ(right + wrong, 180);
  EXPECT_EQ(column(r[0], "correct_actions"), right);
  EXPECT_EQ(column(r[0], "wrong_actions"), wrong);
  EXPECT_EQ(column(r[0], "score"), right);
  EXPECT_EQ(column(r[0], "levels_cleared"), 20);
  EXPECT_EQ(column(r[0], "hints_used"), 0);
  EXPECT_EQ(column(r[0], "restarts"), 0);

  push_quit();
  EXPECT_FALSE(g().step());
  // The session ended at GAME_COMPLETE, so quitting afterwards has nothing left to write.
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(SessionHooks, ANewGameAfterACompletedOneStartsAFreshSession) {
  play_game([](int) { return false; });
  ASSERT_EQ(g().state(), GameState::GAME_COMPLETE);
  press(SDLK_SPACE);
  ASSERT_EQ(g().state(), GameState::MENU);

  now = local_time(11, 30, 0);
  start_game();
  ASSERT_TRUE(g().session_logger().started_at);
  // The new session takes its start from the clock at this start, not from the earlier game.
  EXPECT_EQ(*g().session_logger().started_at, now);
  to_question();
  answer(false);
  now = local_time(11, 30, 45);
  press(SDLK_ESCAPE);

  const auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][1], "completed");
  EXPECT_EQ(column(r[0], "correct_actions"), 180);
  // The single wrong answer shows in the third count, wrong_actions. The escape at 11:30:45 gives
  // a duration of 45.
  EXPECT_EQ(r[1], (CsvRecord{KEY, "stopped", "2025-03-14T11:30:00", "2025-03-14T11:30:45", "45",
                             "ko", "0", "0", "1", "0", "0", "0"}));
}

// An install into a place that cannot be written: rows go to the per-user
// directory, and the game goes on.
TEST_F(SessionHooks, AnUnwritableInstallPutsRowsInTheUserDirectory) {
  // A regular file named "install" makes every directory beneath it impossible to create.
  std::ofstream(tmp.path() / "install") << "a regular file where a directory should be";
  const fs::path unwritable = tmp.path() / "install" / "session_logs";
  // The per-user directory is built from XDG_DATA_HOME, which is pointed into the temporary tree
  // and restored when the test ends.
  const ScopedEnv data_home("XDG_DATA_HOME", (tmp.path() / "data").string());
  const fs::path user_dir = tmp.path() / "data" / "nuriham" / "session_logs";
  game_.reset();
  game_ = make(unwritable);

  start_game();
  to_question();
  answer(true);
  press(SDLK_ESCAPE);
  EXPECT_EQ(g().state(), GameState::MENU);
  EXPECT_FALSE(g().session_active());

  start_game();
  to_question();
  answer(false);
  // The second session is ended by closing the window rather than by escape, so both ways of
  // stopping reach the fallback directory.
  push_quit();
  EXPECT_FALSE(g().step());

  const auto r = rows_in(user_dir);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(column(r[0], "correct_actions"), 1);
  EXPECT_EQ(column(r[1], "wrong_actions"), 1);
}

// Nowhere to write at all: play goes on, each game is its own session, and
// the rows held back reach the file with the first row that can be written.
TEST_F(SessionHooks, RowsWithNowhereToGoWaitForTheNextWrite) {
  std::ofstream(tmp.path() / "install") << "blocks both directories";
  // Both XDG_DATA_HOME and HOME lie under the blocking file, so neither the install nor any
  // per-user directory can be created.
  const ScopedEnv data_home("XDG_DATA_HOME", (tmp.path() / "install" / "data").string());
  const ScopedEnv home("HOME", (tmp.path() / "install" / "home").string());
  game_.reset();
  game_ = make(tmp.path() / "install" / "session_logs");

  start_game();
  to_question();
  answer(true);
  now = local_time(10, 5, 0);
  press(SDLK_ESCAPE);
  EXPECT_EQ(g().state(), GameState::MENU);
  EXPECT_FALSE(g().session_active());

  now = local_time(10, 6, 0);
  start_game();
  EXPECT_EQ(*g().session_logger().started_at, now) << "a fresh session, not the unwritten one";
  to_question();
  answer(false);
  // The counts belong to the new session alone: one wrong answer. The right answer from the
  // unwritten first session is not carried over.
  EXPECT_EQ(g().session_logger().metrics,
            (std::vector<std::pair<std::string, long long>>{{"levels_cleared", 0},
                                                            {"correct_actions", 0},
                                                            {"wrong_actions", 1},
                                                            {"hints_used", 0},
                                                            {"restarts", 0},
                                                            {"score", 0}}));

  fs::remove(tmp.path() / "install");  // the install becomes writable
  now = local_time(10, 7, 0);
  // This write succeeds now. The held-back row from 10:00 to 10:05 goes first, then the row of
  // this session.
  press(SDLK_ESCAPE);

  const auto r = rows_in(tmp.path() / "install" / "session_logs");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][2], "2025-03-14T10:00:00");
  EXPECT_EQ(r[0][3], "2025-03-14T10:05:00");
  EXPECT_EQ(column(r[0], "correct_actions"), 1);
  EXPECT_EQ(column(r[0], "wrong_actions"), 0);
  EXPECT_EQ(r[1][2], "2025-03-14T10:06:00");
  EXPECT_EQ(column(r[1], "correct_actions"), 0);
  EXPECT_EQ(column(r[1], "wrong_actions"), 1);
}

// The journal lies beside the file while a session is under way, holds its
// counts after each answer, and is gone once the row is written.
TEST_F(SessionHooks, TheJournalFollowsTheSessionUnderWay) {
  // No journal exists before a session starts.
  EXPECT_EQ(g().session_records().journal().path(), std::nullopt);
  start_game();
  const auto journal = g().session_records().journal().path();
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->parent_path(), log_dir());
  to_question();
  now = local_time(10, 0, 40);
  answer(true);
  run_out_feedback(g());
  to_question();
  now = local_time(10, 1, 5);
  answer(false);
  // The journal is flushed so the bytes read back hold the state after the second answer.
  g().session_records().journal().flush();
  const auto on_disk = parse_journal(read_bytes(*journal));
  ASSERT_TRUE(on_disk);
  // Unlike the CSV row, the journal keeps the start time to the fraction of a second.
  EXPECT_EQ(on_disk->started_at, local_time(10, 0, 0, 900));
  EXPECT_EQ(on_disk->last_answer_at, local_time(10, 1, 5));
  EXPECT_EQ(on_disk->metric("correct_actions"), 1);
  EXPECT_EQ(on_disk->metric("wrong_actions"), 1);
  EXPECT_EQ(on_disk->metric("score"), 1);

  press(SDLK_ESCAPE);
  EXPECT_EQ(g().session_records().journal().path(), std::nullopt);
  EXPECT_FALSE(fs::exists(*journal));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(log_dir())) ++files;
  // The journal is removed once the row is written, so the directory holds only the session CSV.
  EXPECT_EQ(files, 1u) << "only the session file";
}

}  // namespace
}  // namespace nuriham
