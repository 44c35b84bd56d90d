// The browser entry: the page's record store is opened, the game built, and
// then it runs one frame per animation frame of the page (at most 60 a
// second) until its window closes. After every frame the rows the game wrote
// go to the page's store, and the session under way to its journal.
//
// While nothing happens (idle_watch.h) the game runs a few frames a second on
// a timer instead, still reading the page's actions and looking for its
// object; any input event on the page brings it back to every animation
// frame at once, so a key or a tap is handled in the next frame as before.
#include <SDL.h>
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/entry.h"
#include "app/web_hooks.h"
#include "core/language.h"
#include "core/settings.h"
#include "game/game.h"
#include "platform/display.h"
#include "platform/sdl_runtime.h"
#include "web/frame_pacer.h"
#include "web/idle_watch.h"
#include "web/web_dom_overlay.h"

namespace nuriham {

namespace {

// Quiet frames (about a sixth of a second) before the game counts as idle,
// and how often an idle game still runs a frame (reading the page's actions
// and looking for its object).
constexpr int kQuietFramesBeforeIdle = 10;
constexpr int kIdleFrameMs = 500;

// What the browser run holds between frames. The members go in reverse
// order: the game (its fonts) before SDL.
struct WebRun {
  SdlRuntime sdl;
  std::unique_ptr<Game> game;
  FramePacer pacer{FPS};
  IdleWatch idle{kQuietFramesBeforeIdle};
  // Whether the loop runs on the idle timer rather than on animation frames.
  bool slow = false;
  // The page overlay (owned by the game).
  const WebDomOverlay* overlay = nullptr;
  bool session_was_active = false;
  // The counters of the session under way as last sent to the journal.
  std::vector<std::pair<std::string, long long>> journaled_metrics;
};

// The run under way, for the page's questions between frames.
WebRun* current_run = nullptr;

const char* records_path() {
  static const std::string path =
      SessionLogger(std::string(Game::CONSTANTS.SESSION_NAME)).file_path().string();
  return path.c_str();
}

// clang-format off
// Opens the page's store of session records (web/store.js, in IndexedDB),
// giving it the session file's name for the download and the CSV header. The
// game does not wait for it: what the store is handed before it is open waits
// there.
EM_JS(void, nuriham_open_store, (const char* path_utf8, const char* header_utf8), {
  if (window.NurihamStore) NurihamStore.open(UTF8ToString(path_utf8), UTF8ToString(header_utf8));
});

// The session file in the module's file system is only the way of the rows to
// the page's store: what the logger wrote there (its header dropped) goes to
// the store, and the file goes. Without a store the rows stay in the file.
EM_JS(void, nuriham_store_rows, (const char* path_utf8, const char* header_utf8), {
  if (!window.NurihamStore) return;
  var path = UTF8ToString(path_utf8);
  var header = UTF8ToString(header_utf8);
  var text;
  try {
    text = FS.readFile(path, { encoding: "utf8" });
    FS.unlink(path);
  } catch (e) {
    return;
  }
  if (text.startsWith(header)) text = text.substring(header.length);
  NurihamStore.sessionFinished(text);
});

// Input events anywhere on the page (seen at the window before anything
// else handles them), focus moves, a resize and the tab shown or hidden wake
// an idle game: nuriham_wake runs the loop on animation frames again, before
// SDL queues the event, so the next frame handles it. While the game is not
// idle a listener only reads a flag.
EM_JS(void, nuriham_watch_page_events, (), {
  var wake = function() {
    if (!Module["nurihamIdle"]) return;
    Module["nurihamIdle"] = false;
    Module["_nuriham_wake"]();
  };
  ["keydown", "keyup", "pointerdown", "pointerup", "pointermove", "pointercancel",
   "mousedown", "mouseup", "mousemove", "wheel", "click", "touchstart", "touchmove",
   "touchend", "touchcancel", "focus", "blur", "resize"].forEach(function(type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });
  ["visibilitychange", "fullscreenchange"].forEach(function(type) {
    document.addEventListener(type, wake, true);
  });
});

EM_JS(void, nuriham_note_idle, (int idle), { Module["nurihamIdle"] = !!idle; });

// The session under way, for the page's journal: its "stopped" row as of now.
EM_JS(void, nuriham_store_journal, (const char* row_utf8, int answers), {
  if (window.NurihamStore) NurihamStore.journal(UTF8ToString(row_utf8), answers);
});
// clang-format on

// Rows the logger has written since the last call go to the page's store.
// Returns whether there were any.
bool store_rows() {
  std::error_code error;
  if (!std::filesystem::exists(records_path(), error)) return false;
  nuriham_store_rows(records_path(), SessionLogger::HEADER.c_str());
  return true;
}

long long metric(const SessionLogger& log, std::string_view name) {
  for (const auto& [key, value] : log.metrics) {
    if (key == name) return value;
  }
  return 0;
}

// After a frame: a session that ended has its row stored (which also drops
// the tab's journal), and a session under way that started or took an answer
// has its journal brought up to date. Building the row costs microseconds;
// the store writes it in the background.
void keep_records(WebRun& run) {
  const bool stored = store_rows();
  const bool active = run.game->session_active();
  if (active) {
    const SessionLogger& log = run.game->session_logger();
    if (stored || !run.session_was_active || log.metrics != run.journaled_metrics) {
      run.journaled_metrics = log.metrics;
      const std::string row = log.make_row("stopped", log.now());
      nuriham_store_journal(row.c_str(), static_cast<int>(metric(log, "correct_actions") +
                                                          metric(log, "wrong_actions")));
    }
  }
  run.session_was_active = active;
}

// SDL reports the page being closed as SDL_APP_TERMINATING, synchronously
// from the page's beforeunload: the game gets no further frame, so the
// session under way is finished here, as on the desktop when the window closes.
int on_app_event(void* userdata, SDL_Event* event) {
  if (event->type != SDL_APP_TERMINATING) return 1;
  auto* run = static_cast<WebRun*>(userdata);
  if (run->game) run->game->finish_session("stopped");
  store_rows();
  return 1;
}

// The end of the run, on every way out: the session under way finished as
// "stopped", the game closed, SDL stopped, and the rows handed to the store.
void finish(WebRun* run) {
  current_run = nullptr;
  emscripten_cancel_main_loop();
  SDL_DelEventWatch(on_app_event, run);
  if (run->game) run->game->finish_session("stopped");
  delete run;
  store_rows();
}

// An entry's failure, inside its catch: one line on the console, the
// clean-up, and the failure goes on to the page.
[[noreturn]] void fail(WebRun* run, std::string_view what_failed) {
  report_failure(std::cerr, what_failed, current_exception_message());
  if (run != nullptr) finish(run);
  throw;
}

// Runs the loop on the idle timer or on every animation frame. Called in a
// frame, the new pace starts with the next one.
void set_pace(WebRun& run, bool slow) {
  if (slow == run.slow) return;
  run.slow = slow;
  nuriham_note_idle(slow ? 1 : 0);
  if (slow) {
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kIdleFrameMs);
  } else {
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  }
}

// One game frame per animation frame that is due (or per tick of the idle
// timer): the game's step, in its three parts.
void frame(void* arg) {
  auto* run = static_cast<WebRun*>(arg);
  if (!run->pacer.due(emscripten_get_now())) return;
  Game& game = *run->game;
  FrameActivity activity;
  // The page's event handlers queue input as it comes, between frames.
  activity.input = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
  activity.timer_running = game.feedback_timer() > 0;
  const long presents_before = game.canvas().presents();
  const long sent_before = run->overlay ? run->overlay->bridge().states_sent() : 0;
  bool running = true;
  bool drawn = false;
  try {
    running = game.handle_events();
    game.update();
    activity.page_action = run->overlay != nullptr && run->overlay->took_page_value();
    // An idle game given no input, no page action and no countdown is in the
    // state it showed last: its frame and its page state would be the ones
    // already shown and sent, so they are neither described nor compared.
    const bool unchanged = run->idle.idle() && running && !activity.input &&
                           !activity.page_action && !activity.timer_running;
    if (!unchanged) {
      game.draw();
      drawn = true;
    }
  } catch (...) {
    fail(run, "누리함이 오류로 멈췄습니다");
  }
  // Rows are written only when a move finishes a session, never in an unchanged frame.
  if (drawn) keep_records(*run);
  if (!running) {
    finish(run);
    return;
  }
  activity.timer_running = activity.timer_running || game.feedback_timer() > 0;
  activity.changed = game.canvas().presents() != presents_before;
  if (run->overlay) {
    activity.page_current = run->overlay->bridge().page_reached();
    activity.changed = activity.changed || run->overlay->bridge().states_sent() != sent_before;
  }
  set_pace(*run, run->idle.after_frame(activity));
}

// The browser entry proper: SDL, the game with the page overlay, then the
// frames.
void run_web() {
  // The game takes keys only from its canvas: the page's own buttons keep
  // Tab, Enter and Space, and the rest of the page is not captured.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  WebRun* run = nullptr;
  try {
    run = new WebRun;
    current_run = run;
    EngineOptions options;
    // The page's animation frames pace the loop; the engine must not sleep.
    options.pace_frames = false;
    run->game = std::make_unique<Game>(std::move(options), std::nullopt, web_levels_hook());
    run->overlay = apply_web_dom_overlay(*run->game);
    SDL_AddEventWatch(on_app_event, run);
    nuriham_watch_page_events();
  } catch (...) {
    fail(run, "누리함을 시작하지 못했습니다");
  }
  emscripten_set_main_loop_arg(frame, run, 0, 0);
}

}  // namespace

}  // namespace nuriham

// Where the game writes its session rows in the module's file system (on their
// way to the page's store); its name is the download's name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nuriham_records_path() {
  return nuriham::records_path();
}

// Something happened on the page while the game was idle: back to a frame
// on every animation frame, starting with the next one.
extern "C" EMSCRIPTEN_KEEPALIVE void nuriham_wake() {
  nuriham::WebRun* run = nuriham::current_run;
  if (run == nullptr || !run->slow) return;
  run->idle.wake();
  nuriham::set_pace(*run, false);
  // Drops the idle timer's pending tick and asks for an animation frame.
  emscripten_resume_main_loop();
}

// The guide text of the text catalogue, which the page's guide dialog shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nuriham_guide_text() {
  static const std::string text(nuriham::LanguageManager{}.get_license_text());
  return text.c_str();
}

// The answer under the keyboard ring while answer buttons are on screen
// (a question, also during its feedback), else -1. The page marks that
// answer for assistive technology; the state it receives does not say.
extern "C" EMSCRIPTEN_KEEPALIVE int nuriham_answer_focus() {
  using nuriham::GameState;
  const nuriham::WebRun* run = nuriham::current_run;
  if (run == nullptr || !run->game) return -1;
  const nuriham::Game& game = *run->game;
  const bool question =
      (game.state() == GameState::PLAYING || game.state() == GameState::FEEDBACK) &&
      !game.level_study_active() && !game.study_phase();
  const int index = game.keyboard_focus_index();
  if (!question || index < 0 || index >= static_cast<int>(game.option_rects().size())) return -1;
  return index;
}

int main() {
  nuriham::load_settings();  // the window and type sizes come before anything else
  nuriham::print_banner(std::cout);
  nuriham::nuriham_open_store(nuriham::records_path(), nuriham::SessionLogger::HEADER.c_str());
  nuriham::run_web();
  return 0;
}
