// Start-up of the program: the banner, and the desktop entry.
#pragma once

#include <ostream>

namespace nuriham {

void print_banner(std::ostream& out);

// Builds the game, runs it until the window closes, and cleans up on every
// way out (the session under way is finished as "stopped", SDL shut down).
// Never throws.
void run_desktop();

}  // namespace nuriham
