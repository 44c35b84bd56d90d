#include <iostream>

#include "app/entry.h"
#include "platform/display.h"

int main(int, char**) {
  // The window and type sizes are fixed before anything else happens.
  nuriham::load_settings();
  nuriham::print_banner(std::cout);
  nuriham::run_desktop();
  return 0;
}
