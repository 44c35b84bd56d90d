// Shared helpers for tests that drive a real Game through SDL's event queue
// on the dummy video driver.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "game/game.h"
#include "support/play_by_moves.h"

namespace nuriham::testing {

// A fresh, empty directory under the system's temporary directory, removed
// when the object goes away.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("nuriham-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline EngineOptions test_options(const std::filesystem::path& log_dir,
                                  ScreenSize size = {1440, 900}) {
  EngineOptions o;
  o.settings = settings_for_screen(size);
  o.pace_frames = false;
  o.log_dir = log_dir;
  o.is_web = false;
  o.canvas_metrics = [] { return std::optional<CanvasMetrics>(); };
  return o;
}

inline std::unique_ptr<Game> make_game(const std::filesystem::path& log_dir,
                                       ScreenSize size = {1440, 900}, std::uint64_t seed = 7) {
  return std::make_unique<Game>(test_options(log_dir, size), RandomEngine(seed));
}

inline void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

inline void push_key(SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  push(e);
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  up.key.keysym.sym = sym;
  push(up);
}

inline void push_mouse(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.state = SDL_PRESSED;
  e.button.which = which;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

inline void push_finger(float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = 1;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = 1.0f;
  push(e);
}

inline void push_wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  push(e);
}

inline void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
}

// Runs frames until the feedback countdown has moved the game on.
inline void run_out_feedback(ChoiceGame& g) {
  for (int i = 0; i < 200 && g.state() == GameState::FEEDBACK; ++i) g.step();
}

// Runs the countdown's updates without drawing down to its last frame, then
// runs that frame: what a test that is not about the feedback needs of it.
inline void skip_to_last_feedback_frame(ChoiceGame& g) {
  while (g.feedback_timer() > 1) g.update();
  g.step();
}

}  // namespace nuriham::testing
