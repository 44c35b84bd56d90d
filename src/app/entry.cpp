#include "app/entry.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "core/language.h"
#include "core/platform_id.h"
#include "game/game.h"

namespace nuriham {

void print_banner(std::ostream& out) {
  const std::string rule(60, '=');
  out << rule << '\n'
      << GAME_TITLE << '\n'
      << GAME_SUBTITLE << '\n'
      << rule << '\n'
      << "현재 플랫폼: " << get_platform() << '\n';
  out.flush();
}

void run_desktop() {
  run_desktop([]() -> std::unique_ptr<ChoiceGame> { return std::make_unique<Game>(); });
}

void run_desktop(const std::function<std::unique_ptr<ChoiceGame>()>& make_game) {
  std::unique_ptr<ChoiceGame> game;
  try {
    game = make_game();
    game->run();
  } catch (...) {
    // Falls through to the clean-up; the process still ends normally.
  }
  if (game) {
    game->finish_session("stopped");
    game->shutdown();
  }
  SDL_Quit();
}

}  // namespace nuriham
