#include "app/entry.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "core/language.h"
#include "core/platform_id.h"
#include "engine/choice_engine.h"
#include "platform/display.h"
#include "platform/sdl_runtime.h"

namespace nuriham {

namespace {

// Finishes the session under way as "stopped" however the entry is left.
class StopSessionOnExit {
 public:
  explicit StopSessionOnExit(ChoiceGame& game) : game_(game) {}
  ~StopSessionOnExit() { game_.finish_session("stopped"); }
  StopSessionOnExit(const StopSessionOnExit&) = delete;
  StopSessionOnExit& operator=(const StopSessionOnExit&) = delete;

 private:
  ChoiceGame& game_;
};

}  // namespace

void print_banner(std::ostream& out) {
  const std::string rule(60, '=');
  out << rule << '\n'
      << GAME_TITLE << '\n'
      << GAME_SUBTITLE << '\n'
      << rule << '\n'
      << "현재 플랫폼: " << get_platform() << '\n';
  out.flush();
}

std::string current_exception_message() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void report_failure(std::ostream& out, std::string_view what_failed, std::string_view message) {
  out << what_failed << ": " << message << std::endl;
}

void run_desktop(const MakeGame& make_game, std::ostream& errors) noexcept {
  std::string_view failed = "누리함을 시작하지 못했습니다";
  try {
    const SdlRuntime sdl;
    // Without a display the game would run unseen until killed.
    if (const auto why = unreachable_display()) throw std::runtime_error(*why);
    const std::unique_ptr<ChoiceGame> game = make_game();
    // Sessions of earlier runs that were killed or crashed get their rows
    // before a new one can start.
    game->session_records().recover(game->session_logger());
    const StopSessionOnExit stopped(*game);
    failed = "누리함이 오류로 멈췄습니다";
    game->run();
  } catch (...) {
    report_failure(errors, failed, current_exception_message());
  }
}

}  // namespace nuriham
