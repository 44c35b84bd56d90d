// CPU cost of one frame (update + draw + present) of each screen at
// 1440 x 900, against the floor: a frame that only clears and presents.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/game.h"
#include "render/surface_draw.h"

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

// Times update + draw (which presents) of a game set up by `prepare`; the
// first frame, which fills the caches, is drawn before timing starts.
template <class Prepare, class EachFrame>
void run_frames(benchmark::State& state, Prepare prepare, EachFrame each_frame) {
  auto game = make_game();
  prepare(*game);
  each_frame(*game);
  game->update();
  game->draw();
  for (auto _ : state) {
    each_frame(*game);
    game->update();
    game->draw();
  }
}

template <class Prepare>
void run_frames(benchmark::State& state, Prepare prepare) {
  run_frames(state, prepare, [](Game&) {});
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
    g.state = GameState::LICENSE;
    g.license_scroll_offset = static_cast<int>(state.range(0));
  });
}

void BM_Study(benchmark::State& state) {
  run_frames(state, [&](Game& g) {
    // Levels 1-5 list three words, 16-20 six.
    if (state.range(0) == 6) {
      for (int i = 0; i < 15; ++i) g.levels().next_level();
      g._go_next_level();
    } else {
      g._start_new_game();
    }
  });
}

void to_question(Game& g) {
  g._start_new_game();
  while (g.level_study_active()) g._advance_study();
}

void BM_Question(benchmark::State& state) { run_frames(state, to_question); }

void BM_QuestionToast(benchmark::State& state) {
  run_frames(
      state,
      [](Game& g) {
        to_question(g);
        g._handle_choice(0);
      },
      // Keep the countdown running so that every frame shows the toast.
      [](Game& g) { g.feedback_timer = FEEDBACK_DURATION; });
}

void BM_LevelSummary(benchmark::State& state) {
  run_frames(state, [](Game& g) {
    g.summary_lines = {"이번 단계 점수 5 / 6"};
    g.state = GameState::LEVEL_COMPLETE;
  });
}

void BM_FinalSummary(benchmark::State& state) {
  run_frames(state, [](Game& g) {
    g.total_score = 171;
    g.total_trials = 180;
    g.state = GameState::GAME_COMPLETE;
  });
}

// A question whose texts have not been drawn before (the first frame of every
// new question): the text cache is emptied before each frame.
void BM_QuestionUncached(benchmark::State& state) {
  run_frames(state, to_question, [](Game& g) { g.ui_renderer->text_cache.clear(); });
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

BENCHMARK_MAIN();
