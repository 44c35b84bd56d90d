// The desktop program: takes no arguments and always exits with status 0.
#include <iostream>
#include <memory>

#include "app/entry.h"
#include "game/game.h"
#include "platform/display.h"

int main(int, char**) {
  using namespace nuriham;
  load_settings();  // the window and type sizes come before anything else
  print_banner(std::cout);
  // SDL, the game and its loop, and the clean-up of every way out.
  run_desktop([] { return std::make_unique<Game>(); }, std::cerr);
  return 0;
}
