// Start-up of the program: the banner, and the desktop entry.
#pragma once

#include <functional>
#include <memory>
#include <ostream>

namespace nuriham {

void print_banner(std::ostream& out);

// Builds the game, runs it until the window closes, and cleans up on every
// way out (the session under way is finished as "stopped", SDL shut down).
// Never throws.
void run_desktop();

class ChoiceGame;
// The same with the game built by `make_game`, which may throw.
void run_desktop(const std::function<std::unique_ptr<ChoiceGame>()>& make_game);

}  // namespace nuriham
