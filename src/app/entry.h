// The program's start, shared by the desktop and the browser entries: the
// banner, the one line that reports a failure, and the desktop entry.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace nuriham {

class ChoiceGame;

void print_banner(std::ostream& out);

// The message of the exception being handled: what() of a standard
// exception, else a word saying it was another kind. Call inside a catch.
std::string current_exception_message();

// One line: what failed (in Korean), then the system's message.
void report_failure(std::ostream& out, std::string_view what_failed, std::string_view message);

// The desktop entry: starts SDL, builds the game with make_game, runs it until
// the window closes, and cleans up on every way out (the session under way
// is finished as "stopped", the game closed, SDL stopped). A failure is
// reported on `errors` as one line and goes no further.
using MakeGame = std::function<std::unique_ptr<ChoiceGame>()>;
void run_desktop(const MakeGame& make_game, std::ostream& errors) noexcept;

}  // namespace nuriham
