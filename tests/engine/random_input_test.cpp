// Random input through SDL's real event queue: keys, wheel turns, mouse
// presses and touches at random places, in batches of random size, with
// occasional window closes that end one game object and start the next.
// After every frame the engine must be in a sound state, every finished
// session must have left exactly one well-formed row, in order, and a journal
// must lie on disk exactly while a session is under way, holding its counts.
// The journal is written synchronously here, so the disk can be checked
// after each frame.
//
// The default run takes a million events; the soak run (ctest -L soak) takes
// NURIHAM_SOAK_EVENTS (default 50 million).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/input_events.h"
#include "support/game_fixture.h"
#include "support/session_csv.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using namespace nuriham::testing;
using TimePoint = SessionLogger::TimePoint;

const std::string KEY(Game::CONSTANTS.SESSION_NAME);

// Every reading of the session clock is 1.7 s after the one before, so the
// k-th session's row is known exactly: it started at reading 2k and ended at
// reading 2k + 1. Sessions never overlap, so readings alternate start, finish.
// The run's time zone is UTC (see UtcZone), so the stamps read as the base's
// 10:00:00 plus whole seconds.
struct SteppingClock {
  TimePoint base = std::chrono::system_clock::from_time_t(1741946400);  // 2025-03-14
  long long readings = 0;
  TimePoint at(long long reading) const { return base + std::chrono::milliseconds(1700) * reading; }
  TimePoint next() { return at(readings++); }
};

// The first rows' stamps, worked by hand: reading n is 1.7 n s after
// 10:00:00, and a stamp cuts off the fraction (row k: readings 2k and 2k + 1).
struct WorkedRow {
  const char* started_at;
  const char* ended_at;
};
constexpr std::array<WorkedRow, 4> WORKED_ROWS{{
    {"2025-03-14T10:00:00", "2025-03-14T10:00:01"},  // 0.0 s, 1.7 s
    {"2025-03-14T10:00:03", "2025-03-14T10:00:05"},  // 3.4 s, 5.1 s
    {"2025-03-14T10:00:06", "2025-03-14T10:00:08"},  // 6.8 s, 8.5 s
    {"2025-03-14T10:00:10", "2025-03-14T10:00:11"},  // 10.2 s, 11.9 s
}};

// The stamp of reading n for the later rows, by the test's own arithmetic in
// integer tenths of a second and gmtime, not by the program's formatter.
std::string utc_stamp_of_reading(long long n) {
  const std::time_t secs = 1741946400 + (17 * n) / 10;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// Local time is UTC while the object lives, so the program's local stamps can
// be compared with the UTC ones above whatever zone the machine is in.
class UtcZone {
 public:
  UtcZone() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  ~UtcZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  UtcZone(const UtcZone&) = delete;
  UtcZone& operator=(const UtcZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Reads rows as they are appended, checking each one as it arrives.
class RowFollower {
 public:
  explicit RowFollower(fs::path file) : file_(std::move(file)) {}

  // New complete rows since the last call.
  std::vector<CsvRecord> poll() {
    std::error_code ec;
    const auto size = fs::file_size(file_, ec);
    if (ec || size == offset_) return {};
    const std::string text = read_bytes(file_);
    std::string fresh = text.substr(offset_);
    offset_ = text.size();
    std::vector<CsvRecord> records = parse_strict_csv(fresh);
    if (!header_seen_) {
      if (records.empty() || records.front() != SESSION_COLUMNS) {
        throw std::runtime_error("file does not start with the header");
      }
      records.erase(records.begin());
      header_seen_ = true;
    }
    return records;
  }

 private:
  fs::path file_;
  std::uintmax_t offset_ = 0;
  bool header_seen_ = false;
};

struct RunStats {
  long long events = 0;
  long long frames = 0;
  long long drawn = 0;
  long long games = 0;
  long long rows = 0;
  long long completed = 0;
  int deepest_level = 0;
  long long journal_reads = 0;
  double seconds = 0;
  // What the input reached, seen in the game before and after each input
  // the events turned into.
  std::array<long long, GAME_STATES.size()> inputs_in_state{};
  long long pointer_answers = 0;  // a press counted an answer
  long long key_answers = 0;      // Space or Return counted an answer
  long long focus_moves = 0;      // an arrow moved the ring
  long long guide_opens = 0;      // I opened the guide
  long long guide_scrolls = 0;    // the wheel moved the guide
  long long escapes = 0;          // Escape left play or the guide for the menu
  long long closes = 0;           // a window close ended the loop
  long long stopped_rows = 0;
};

class RandomPlayer {
 public:
  RandomPlayer(std::uint64_t seed, const fs::path& log_dir)
      : rng_(seed), log_dir_(log_dir), rows_(log_dir / (KEY + "_sessions.csv")) {}

  // Pushes one frame's batch; false when it holds a window close.
  bool push_batch(const Game& g) {
    const int kind = pick(100);
    int size = 0;
    if (kind < 25) {
      size = 0;
    } else if (kind < 60) {
      size = 1 + pick(3);
    } else if (kind < 85) {
      size = 4 + pick(40);
    } else {
      size = 44 + pick(600);
    }
    bool quit = false;
    for (int i = 0; i < size; ++i) {
      if (pick(quit_odds_) == 0) {
        push_quit();
        quit = true;
      } else {
        push_one(g);
      }
      ++stats.events;
    }
    return quit;
  }

  // A new game object: the play style changes with it.
  void new_style() {
    // The first game wanders: short, in and out of play and the guide (a
    // steady game can take the whole run, and would never see the guide).
    // After it most games are played steadily enough to get far; some are
    // chaotic.
    wandering_ = stats.games == 1;
    calm_ = !wandering_ && pick(3) != 0;
    quit_odds_ = wandering_ ? 20'000 : calm_ ? 5'000'000 : 3000;
    escape_odds_ = wandering_ ? 8 : calm_ ? 3'000'000 : 60;
  }

  std::unique_ptr<Game> make_game() {
    EngineOptions o = test_options(log_dir_);
    o.session_clock = [this] { return clock.next(); };
    // Answers do not read the session clock, whose readings count the sessions.
    o.answer_clock = [this] { return clock.base; };
    o.session_journal = SessionJournal::Mode::synchronous;
    ++stats.games;
    new_style();
    last_trials_ = 0;
    last_score_ = 0;
    drawn_.reset();
    return std::make_unique<Game>(o, RandomEngine(rng_()));
  }

  // One frame: events and update, and the drawing only sometimes. Software
  // drawing of a full frame costs far more than its events, and most frames
  // are the feedback countdown's: every frame whose state differs from the
  // last one drawn is drawn, and one in four of the rest. The events are
  // handled as the frame loop's handle_events does (the whole batch from the
  // queue, one input at a time, up to a window close), so that what each
  // input did can be seen.
  bool frame(Game& g) {
    bool running = true;
    for (const Input& input : read_input_batch(g.canvas().viewport(), no_page_metrics)) {
      const Snapshot before = snapshot(g);
      running = g.handle_input(input);
      note_reached(input.kind, before, g, running);
      if (!running) break;
    }
    g.update();
    if (drawn_ != g.state() || pick(4) == 0) {
      g.draw();
      drawn_ = g.state();
      ++stats.drawn;
    }
    return running;
  }

  // The checks after a frame; `quit` tells that the frame ended the loop.
  void check_frame(const Game& g, bool running) {
    ++stats.frames;
    const int state = static_cast<int>(g.state());
    ASSERT_TRUE(state >= 0 && state < static_cast<int>(GAME_STATES.size())) << state;
    if (g.option_rects().empty()) {
      ASSERT_EQ(g.keyboard_focus_index(), 0);
    } else {
      ASSERT_GE(g.keyboard_focus_index(), 0);
      ASSERT_LT(g.keyboard_focus_index(), static_cast<int>(g.option_rects().size()));
    }
    ASSERT_GE(g.total_score(), 0);
    ASSERT_LE(g.total_score(), g.total_trials());
    ASSERT_LE(g.total_trials(), 180);

    const long long readings = clock.readings;
    const bool new_session = readings > readings_seen_ + (session_seen_ ? 1 : 0);
    if (!new_session) {
      ASSERT_GE(g.total_trials(), last_trials_) << "totals went down within a game";
      ASSERT_GE(g.total_score(), last_score_) << "totals went down within a game";
    }
    last_trials_ = g.total_trials();
    last_score_ = g.total_score();

    const bool in_play = g.state() == GameState::PLAYING || g.state() == GameState::FEEDBACK ||
                         g.state() == GameState::LEVEL_COMPLETE;
    ASSERT_EQ(g.session_active(), running && in_play) << state_value(g.state());
    ASSERT_EQ(g.session_logger().active, g.session_active());
    if (g.session_active()) {
      const auto metric = [&](const std::string& name) {
        for (const auto& [k, v] : g.session_logger().metrics) {
          if (k == name) return v;
        }
        return -1LL;
      };
      ASSERT_EQ(metric("correct_actions"), g.total_score());
      ASSERT_EQ(metric("correct_actions") + metric("wrong_actions"), g.total_trials());
      ASSERT_EQ(metric("score"), g.total_score());
      stats.deepest_level = std::max(stats.deepest_level, g.level_manager().current_level() + 1);
    }

    // Sessions finished so far, by the clock: every reading but an open
    // session's start belongs to a start/finish pair.
    const long long finished = (readings - (g.session_active() ? 1 : 0)) / 2;
    ASSERT_EQ(readings % 2, g.session_active() ? 1 : 0);
    const std::vector<CsvRecord> fresh = rows_.poll();
    for (const CsvRecord& row : fresh) check_row(row);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(stats.rows, finished) << "finished sessions and rows differ";
    // A session that ended in this frame with no other one started after
    // it: its row holds the game's totals.
    if (!fresh.empty() && !g.session_active()) {
      ASSERT_EQ(column(fresh.back(), "correct_actions"), g.total_score());
      ASSERT_EQ(column(fresh.back(), "wrong_actions") + g.total_score(), g.total_trials());
    }
    check_journal(g);
    readings_seen_ = readings;
    session_seen_ = g.session_active();
  }

  // The journal on disk: there exactly while a session is under way, with
  // the session's start and counts. Read back after every answer and at
  // every session's start and end.
  void check_journal(const Game& g) {
    const std::optional<fs::path> journal = g.session_records().journal().path();
    ASSERT_EQ(journal.has_value(), g.session_active());
    if (journal_seen_ && journal_seen_ != journal) {
      ASSERT_FALSE(fs::exists(*journal_seen_)) << "a finished session's journal stayed";
      if (!journal) {
        ASSERT_EQ(std::distance(fs::directory_iterator(log_dir_), fs::directory_iterator()), 1)
            << "only the session file is left";
      }
    }
    if (journal && (journal != journal_seen_ || g.total_trials() != journal_trials_)) {
      const std::optional<SessionSnapshot> s = parse_journal(read_bytes(*journal));
      ASSERT_TRUE(s) << "journal unreadable";
      ASSERT_EQ(s->started_at, g.session_logger().started_at);
      ASSERT_EQ(s->metric("correct_actions"), g.total_score());
      ASSERT_EQ(s->metric("correct_actions") + s->metric("wrong_actions"), g.total_trials());
      ASSERT_EQ(s->metric("score"), g.total_score());
      ++stats.journal_reads;
    }
    journal_seen_ = journal;
    journal_trials_ = g.total_trials();
  }

  SteppingClock clock;
  RunStats stats;

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void check_row(const CsvRecord& row) {
    if (const auto fault = session_row_fault(row, KEY))
      FAIL() << "row " << stats.rows << ": " << *fault;
    const long long k = stats.rows++;
    if (k < static_cast<long long>(WORKED_ROWS.size())) {
      ASSERT_EQ(row[2], WORKED_ROWS[k].started_at) << "row " << k << " out of order";
      ASSERT_EQ(row[3], WORKED_ROWS[k].ended_at) << "row " << k;
    } else {
      ASSERT_EQ(row[2], utc_stamp_of_reading(2 * k)) << "row " << k << " out of order";
      ASSERT_EQ(row[3], utc_stamp_of_reading(2 * k + 1)) << "row " << k;
    }
    ASSERT_EQ(row[4], "1");  // 1.7 s, cut to whole seconds
    if (row[1] == "stopped") ++stats.stopped_rows;
    const long long right = column(row, "correct_actions");
    const long long wrong = column(row, "wrong_actions");
    ASSERT_EQ(column(row, "score"), right);
    ASSERT_EQ(column(row, "hints_used") + column(row, "restarts"), 0);
    ASSERT_LE(column(row, "levels_cleared"), 20);
    if (row[1] == "completed") {
      ASSERT_EQ(right + wrong, 180);
      ASSERT_EQ(column(row, "levels_cleared"), 20);
      ++stats.completed;
    } else {
      ASSERT_LE(right + wrong, 180);
    }
  }

  struct Snapshot {
    GameState state = GameState::MENU;
    int trials = 0;
    int focus = 0;
    int scroll = 0;
  };
  static Snapshot snapshot(const Game& g) {
    return {g.state(), g.total_trials(), g.keyboard_focus_index(), g.license_scroll_offset()};
  }

  void note_reached(Input::Kind kind, const Snapshot& before, const Game& g, bool running) {
    ++stats.inputs_in_state[static_cast<std::size_t>(g.state())];
    const bool answered = g.total_trials() == before.trials + 1;
    switch (kind) {
      case Input::Kind::press:
        if (answered) ++stats.pointer_answers;
        break;
      case Input::Kind::confirm:
        if (answered) ++stats.key_answers;
        break;
      case Input::Kind::move:
        if (g.keyboard_focus_index() != before.focus) ++stats.focus_moves;
        break;
      case Input::Kind::guide:
        if (before.state != GameState::LICENSE && g.state() == GameState::LICENSE) {
          ++stats.guide_opens;
        }
        break;
      case Input::Kind::wheel:
        if (g.license_scroll_offset() != before.scroll) ++stats.guide_scrolls;
        break;
      case Input::Kind::back:
        if (before.state != GameState::MENU && g.state() == GameState::MENU) ++stats.escapes;
        break;
      case Input::Kind::quit:
        if (!running) ++stats.closes;
        break;
      case Input::Kind::redraw:
        break;
    }
  }

  static std::optional<CanvasMetrics> no_page_metrics() { return std::nullopt; }

  void push_one(const Game& g) {
    const int w = g.settings().SCREEN_WIDTH;
    const int h = g.settings().SCREEN_HEIGHT;
    const int r = pick(1000);
    if (r < 430) {
      // Keys: mostly the ones that play, some that only move the focus or
      // open the guide, and some that mean nothing here.
      static const SDL_Keycode play[] = {SDLK_SPACE, SDLK_RETURN};
      static const SDL_Keycode other[] = {SDLK_LEFT, SDLK_RIGHT,     SDLK_UP, SDLK_DOWN,
                                          SDLK_i,    SDLK_KP_ENTER,  SDLK_a,  SDLK_TAB,
                                          SDLK_F1,   SDLK_BACKSPACE, SDLK_q,  SDLK_0};
      SDL_Keycode key = pick(10) < 6 ? play[pick(2)] : other[pick(std::size(other))];
      if (pick(escape_odds_) == 0) key = SDLK_ESCAPE;
      if (calm_ && key == SDLK_i && g.state() == GameState::MENU) key = SDLK_SPACE;
      // The wandering game opens the guide often, so the wheel finds it open.
      if (wandering_ && key != SDLK_ESCAPE && pick(3) == 0) key = SDLK_i;
      SDL_Event e{};
      e.type = pick(8) == 0 ? SDL_KEYUP : SDL_KEYDOWN;
      e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.repeat = pick(10) == 0 ? 1 : 0;
      e.key.keysym.sym = key;
      push(e);
    } else if (r < 520) {
      SDL_Event e{};
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = pick(11) - 5;
      e.wheel.x = pick(3) - 1;
      e.wheel.direction = pick(4) == 0 ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
      push(e);
    } else if (r < 800) {
      // Mouse presses, sometimes off the window or with another button,
      // sometimes the copy SDL makes of a touch.
      const int button = pick(6) == 0 ? 2 + pick(2) : SDL_BUTTON_LEFT;
      const Uint32 which = pick(20) == 0 ? SDL_TOUCH_MOUSEID : 0;
      push_mouse(pick(w + 100) - 50, pick(h + 100) - 50, static_cast<Uint8>(button), which);
    } else if (r < 990) {
      const SDL_TouchID touch = pick(20) == 0 ? SDL_MOUSE_TOUCHID : 1 + pick(3);
      push_finger(std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng_),
                  std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng_), touch);
    } else {
      // Events the game does not take.
      SDL_Event e{};
      e.type = pick(2) == 0 ? SDL_MOUSEMOTION : SDL_FINGERUP;
      push(e);
    }
  }

  std::mt19937_64 rng_;
  fs::path log_dir_;
  RowFollower rows_;
  bool calm_ = true;
  bool wandering_ = false;
  int quit_odds_ = 1;
  int escape_odds_ = 1;
  long long readings_seen_ = 0;
  bool session_seen_ = false;
  int last_trials_ = 0;
  int last_score_ = 0;
  std::optional<GameState> drawn_;
  std::optional<fs::path> journal_seen_;
  int journal_trials_ = 0;
};

// A directory in memory where there is one: every row is flushed to disk,
// which on a real disk costs far more than the frames between rows.
class MemoryTempDir {
 public:
  MemoryTempDir() {
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    char name[] = "nuriham-random-XXXXXX";
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    std::string pattern = (base / name).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~MemoryTempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  MemoryTempDir(const MemoryTempDir&) = delete;
  MemoryTempDir& operator=(const MemoryTempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

RunStats run_random_input(std::uint64_t seed, long long target_events) {
  const UtcZone utc;
  MemoryTempDir tmp;
  RandomPlayer player(seed, tmp.path() / "session_logs");
  const auto t0 = std::chrono::steady_clock::now();
  std::unique_ptr<Game> game = player.make_game();
  while (player.stats.events < target_events) {
    player.push_batch(*game);
    const bool running = player.frame(*game);
    player.check_frame(*game, running);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "seed " << seed << ", frame " << player.stats.frames << ", event "
                    << player.stats.events;
      return player.stats;
    }
    if (!running) {
      game.reset();
      game = player.make_game();
    }
  }
  // What the desktop entry's clean-up does on the way out.
  game->finish_session("stopped");
  player.check_frame(*game, false);
  game.reset();
  player.stats.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return player.stats;
}

void report(const RunStats& s) {
  std::cout << "random input: " << s.events << " events in " << s.frames << " frames (" << s.drawn
            << " drawn), " << s.games << " game objects, " << s.rows << " rows (" << s.completed
            << " completed), deepest level " << s.deepest_level << "; answers by pointer "
            << s.pointer_answers << ", by key " << s.key_answers << ", focus moves "
            << s.focus_moves << ", guide opened " << s.guide_opens << ", scrolled "
            << s.guide_scrolls << ", escapes " << s.escapes << ", closes " << s.closes << "; "
            << s.journal_reads << " journals read back, " << s.seconds << " s, "
            << static_cast<long long>(s.events / s.seconds) << " events/s\n";
  ::testing::Test::RecordProperty("events_per_second",
                                  std::to_string(static_cast<long long>(s.events / s.seconds)));
}

long long env_count(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoll(v) : fallback;
}

TEST(RandomInput, AMillionEventsKeepTheGameSoundAndEverySessionRecorded) {
  const RunStats s = run_random_input(env_count("NURIHAM_RANDOM_SEED", 20250314),
                                      env_count("NURIHAM_RANDOM_EVENTS", 1'000'000));
  if (HasFailure()) return;
  report(s);
  // The run has to reach the states worth checking, not only the menu, and
  // every kind of input has to have done its work somewhere in it.
  for (const auto& entry : GAME_STATES) {
    if (entry.state == GameState::GAME_COMPLETE) continue;  // 180 answers: the soak run's
    EXPECT_GT(s.inputs_in_state[static_cast<std::size_t>(entry.state)], 0) << entry.value;
  }
  EXPECT_GT(s.pointer_answers, 0);
  EXPECT_GT(s.key_answers, 0);
  EXPECT_GT(s.focus_moves, 0);
  EXPECT_GT(s.guide_opens, 0);
  EXPECT_GT(s.guide_scrolls, 0);
  EXPECT_GT(s.escapes, 0);
  EXPECT_GT(s.closes, 0);
  EXPECT_GT(s.stopped_rows, 10);  // sessions finished by Escape and window closes
  EXPECT_GE(s.deepest_level, 3);
  EXPECT_GT(s.journal_reads, 10) << "the journal was read back during sessions";
}

// Opt-in: ctest -L soak.
TEST(RandomInput, DISABLED_Soak) {
  const long long events = env_count("NURIHAM_SOAK_EVENTS", 50'000'000);
  const RunStats s =
      run_random_input(env_count("NURIHAM_RANDOM_SEED", std::random_device{}()), events);
  if (HasFailure()) return;
  report(s);
  EXPECT_GT(s.inputs_in_state[static_cast<std::size_t>(GameState::GAME_COMPLETE)], 0);
  EXPECT_GT(s.completed, 0);
}

}  // namespace
}  // namespace nuriham
