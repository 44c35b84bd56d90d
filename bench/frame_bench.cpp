// CPU cost of one frame (update + draw + present) of each screen at
// 1440 x 900, against the floor: a frame that only clears and presents.
// Each screen's frame is drawn whole (as after an expose, and as every frame
// was before frames were drawn only where they changed); beside them, the
// frame of a screen that did not change, and the frames that follow a change
// (an answer, the next question, a step of the guide's scroll, a focus move),
// drawn only where they changed and drawn whole.
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <memory>

#include "game/game.h"
#include "platform/sdl_runtime.h"
#include "render/surface_draw.h"
#include "support/play_by_moves.h"

namespace nuriham {
namespace {

const std::filesystem::path& log_dir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "nuriham-bench-logs";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::unique_ptr<Game> make_game() {
  EngineOptions o;
  o.settings = settings_for_screen({1440, 900});
  o.pace_frames = false;
  o.is_web = false;
  o.log_dir = log_dir();
  o.canvas_metrics = [] { return std::optional<CanvasMetrics>(); };
  return std::make_unique<Game>(o, RandomEngine(3));
}

using testing::play_game_by_moves;
using testing::play_level_by_moves;
using testing::start_level_by_moves;

// Whether a timed frame runs the update before its draw. A frame drawn
// without its update keeps the feedback countdown where it is, so that every
// such frame shows the toast.
enum class Update { run, skip };

// Asks for the whole frame at the next draw, as an exposed window does.
void redraw_whole(Game& g) { g.handle_input(Input::of(Input::Kind::redraw)); }

// Times update + draw (which presents) of a game set up by `prepare`, each
// frame drawn whole; the first frame, which fills the caches, is drawn
// before timing starts.
template <class Prepare, class EachFrame>
void run_frames(benchmark::State& state, Prepare prepare, EachFrame each_frame,
                Update update = Update::run) {
  auto game = make_game();
  prepare(*game);
  auto frame = [&] {
    each_frame(*game);
    redraw_whole(*game);
    if (update == Update::run) game->update();
    game->draw();
  };
  frame();
  for (auto _ : state) frame();
}

template <class Prepare>
void run_frames(benchmark::State& state, Prepare prepare, Update update = Update::run) {
  run_frames(
      state, prepare, [](Game&) {}, update);
}

void BM_Floor(benchmark::State& state) {
  auto game = make_game();
  for (auto _ : state) {
    // The same clear as the engine's frame.
    SDL_Surface* s = game->screen();
    fill_rect(s, Rect{0, 0, s->w, s->h}, COLORS.BACKGROUND);
    SDL_UpdateWindowSurface(game->window());
  }
}

void BM_Menu(benchmark::State& state) {
  run_frames(state, [](Game&) {});
}

void BM_Guide(benchmark::State& state) {
  run_frames(state, [&](Game& g) {
    g.handle_input(Input::of(Input::Kind::guide));
    g.handle_input(Input::wheel_turn(-static_cast<int>(state.range(0))));
  });
}

void BM_Study(benchmark::State& state) {
  run_frames(state, [&](Game& g) {
    // Levels 1-5 list three words, 16-20 six.
    if (state.range(0) == 6) {
      start_level_by_moves(g, 15);
    } else {
      g.start_new_game();
    }
  });
}

void to_question(Game& g) {
  g.start_new_game();
  while (g.level_study_active()) g.advance_study();
}

void BM_Question(benchmark::State& state) { run_frames(state, to_question); }

void BM_QuestionToast(benchmark::State& state) {
  run_frames(
      state,
      [](Game& g) {
        to_question(g);
        g.handle_choice(0);
      },
      Update::skip);
}

void BM_LevelSummary(benchmark::State& state) {
  run_frames(state, [](Game& g) {
    g.start_new_game();
    play_level_by_moves(g, [](int n) { return n == 0; });  // 5 of 6 right
  });
}

void BM_FinalSummary(benchmark::State& state) {
  run_frames(state, [](Game& g) {
    play_game_by_moves(g, [](int n) { return n % 20 == 19; });  // 171 of 180 right
  });
}

// A question whose texts have not been drawn before (the first frame of every
// new question): the text cache is emptied before each frame.
void BM_QuestionUncached(benchmark::State& state) {
  run_frames(state, to_question, [](Game& g) { g.ui_renderer().text_cache.clear(); });
}

// A question that does not change: the frame is described and compared,
// and nothing is drawn or presented.
void BM_QuestionUnchanged(benchmark::State& state) {
  auto game = make_game();
  to_question(*game);
  game->draw();
  for (auto _ : state) {
    game->update();
    game->draw();
  }
}

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The frames that follow a change, timed alone (CPU time of the thread): the
// change is made untimed, then update + draw of the next frame are timed.
enum class Change { answer, next_question, guide_scroll, focus_move };
enum class Drawn { changed_regions, whole };

void BM_AfterChange(benchmark::State& state) {
  const auto change = static_cast<Change>(state.range(0));
  const auto drawn = static_cast<Drawn>(state.range(1));
  auto game = make_game();
  Game& g = *game;
  // Untimed: to a question on show (not a study screen or a summary).
  auto to_next_question = [&] {
    for (;;) {
      if (g.state() == GameState::LEVEL_COMPLETE) g.go_next_level();
      if (g.state() == GameState::GAME_COMPLETE || g.state() == GameState::MENU) {
        g.start_new_game();
      }
      if (!g.pass_study() && g.state() == GameState::PLAYING) break;
    }
    g.draw();
  };
  auto timed_frame = [&] {
    if (drawn == Drawn::whole) redraw_whole(g);
    const double t0 = thread_cpu_seconds();
    g.update();
    g.draw();
    return thread_cpu_seconds() - t0;
  };
  if (change == Change::guide_scroll) {
    g.handle_input(Input::of(Input::Kind::guide));
  } else {
    to_next_question();
  }
  g.draw();
  int step = 0;
  for (auto _ : state) {
    double seconds = 0;
    switch (change) {
      case Change::answer:
        g.handle_choice(g.level_manager().get_current_trial().correct_index);
        seconds = timed_frame();
        while (g.state() == GameState::FEEDBACK) g.update();
        to_next_question();
        break;
      case Change::next_question:
        g.handle_choice(g.level_manager().get_current_trial().correct_index);
        g.draw();
        while (g.feedback_timer() > 1) g.update();
        g.draw();
        seconds = timed_frame();  // the countdown ends: the next question
        to_next_question();
        break;
      case Change::guide_scroll:
        // Down six steps and back up, one step a frame.
        g.handle_input(Input::wheel_turn(step++ % 12 < 6 ? -1 : 1));
        seconds = timed_frame();
        break;
      case Change::focus_move:
        g.handle_input(Input::move_towards(step++ % 2 == 0 ? Direction::right : Direction::left));
        seconds = timed_frame();
        break;
    }
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_Floor);
BENCHMARK(BM_Menu);
BENCHMARK(BM_Guide)->Arg(0)->Arg(6);
BENCHMARK(BM_Study)->Arg(3)->Arg(6);
BENCHMARK(BM_Question);
BENCHMARK(BM_QuestionToast);
BENCHMARK(BM_LevelSummary);
BENCHMARK(BM_FinalSummary);
BENCHMARK(BM_QuestionUncached);
BENCHMARK(BM_QuestionUnchanged);
BENCHMARK(BM_AfterChange)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nuriham

// SDL runs for the whole run, as it does for the program.
int main(int argc, char** argv) {
  const nuriham::SdlRuntime sdl;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
