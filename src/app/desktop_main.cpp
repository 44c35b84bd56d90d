// The desktop program: takes no arguments and always exits with status 0.
#include <memory>
#include <sstream>

#include "app/entry.h"
#include "app/state_lines.h"
#include "game/game.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/stop_signals.h"

int main(int, char**) {
  using namespace nuriham;
  // Before SDL starts, which leaves handlers it finds in place: every stop
  // signal then ends the game as closing its window does.
  install_stop_signals();
  // The platform set-up comes first: on Windows it declares the process
  // DPI-aware, so the desktop size read next is in physical pixels, the
  // pixels the window is then opened in.
  setup_display_environment();
  load_settings();  // the window and type sizes come before anything else
  // Through the console module: a Windows GUI program has no stdout of its own.
  std::ostringstream banner;
  print_banner(banner);
  write_standard_output(banner.str());
  // SDL, the game and its loop, and the clean-up of every way out.
  std::ostringstream failure;
  run_desktop(
      [] {
        auto game = std::make_unique<Game>();
        // The end-to-end tests' seam (app/state_lines.h); off unless they ask.
        if (state_lines_requested()) {
          game->attach_presenter(std::make_unique<StateLines>(write_standard_output));
        }
        return game;
      },
      failure);
  write_standard_error(failure.str());
  return 0;
}
