// CPU cost of one frame (update + draw + present) of each screen at
// 1440 x 900, against the floor: a frame that only clears and presents.
#include <benchmark/benchmark.h>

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

// Times update + draw (which presents) of a game set up by `prepare`; the
// first frame, which fills the caches, is drawn before timing starts.
template <class Prepare, class EachFrame>
void run_frames(benchmark::State& state, Prepare prepare, EachFrame each_frame,
                Update update = Update::run) {
  auto game = make_game();
  prepare(*game);
  auto frame = [&] {
    each_frame(*game);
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

BENCHMARK(BM_Floor);
BENCHMARK(BM_Menu);
BENCHMARK(BM_Guide)->Arg(0)->Arg(6);
BENCHMARK(BM_Study)->Arg(3)->Arg(6);
BENCHMARK(BM_Question);
BENCHMARK(BM_QuestionToast);
BENCHMARK(BM_LevelSummary);
BENCHMARK(BM_FinalSummary);
BENCHMARK(BM_QuestionUncached);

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
