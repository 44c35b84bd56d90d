// Starts the game as the program does, reports when the first frame has been
// presented (wall clock, for the caller to subtract its own start time), then
// plays one whole game through SDL's event queue (first answer every time)
// and reports the frames, their mean CPU cost and the peak resident memory.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/entry.h"
#include "game/game.h"
#include "platform/sdl_runtime.h"

namespace {

void push_key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
  using namespace nuriham;
  load_settings();
  print_banner(std::cout);
  EngineOptions options;
  options.pace_frames = false;
  options.log_dir = std::filesystem::temp_directory_path() / "nuriham-probe-logs";
  const SdlRuntime sdl;
  Game game(options);
  game.step();
  timespec presented{};
  clock_gettime(CLOCK_REALTIME, &presented);
  std::cout << "first_frame_realtime_ns="
            << static_cast<long long>(presented.tv_sec) * 1000000000LL + presented.tv_nsec << "\n";

  long frames = 0;
  const double cpu_start = cpu_seconds();
  auto frame = [&] {
    game.step();
    ++frames;
  };
  push_key(SDLK_SPACE);
  frame();
  while (game.state() != GameState::GAME_COMPLETE && frames < 100000) {
    if (game.state() == GameState::PLAYING) {
      push_key(SDLK_RETURN);  // past the list, or the focused (first) answer
    } else if (game.state() == GameState::LEVEL_COMPLETE) {
      push_key(SDLK_SPACE);
    }
    frame();
  }
  const double cpu = cpu_seconds() - cpu_start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << "whole_game_frames=" << frames << "\n"
            << "whole_game_state=" << state_value(game.state()) << "\n"
            << "mean_frame_cpu_us=" << (frames > 0 ? cpu * 1e6 / frames : 0.0) << "\n"
            << "peak_rss_kb=" << usage.ru_maxrss << "\n";
  return game.state() == GameState::GAME_COMPLETE ? 0 : 1;
}
