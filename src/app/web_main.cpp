// The browser entry. The page's records directory is brought back from
// IndexedDB before the game is built, then the game runs one frame per
// animation frame of the page (at most 60 a second) until its window closes.
#include <SDL.h>
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "app/entry.h"
#include "app/web_hooks.h"
#include "core/language.h"
#include "core/settings.h"
#include "game/game.h"
#include "platform/display.h"
#include "platform/sdl_runtime.h"
#include "web/frame_pacer.h"
#include "web/web_dom_overlay.h"

namespace nuriham {

namespace {

// What the browser run holds between frames. The members go in reverse
// order: the game (its fonts) before SDL.
struct WebRun {
  SdlRuntime sdl;
  std::unique_ptr<Game> game;
  FramePacer pacer{FPS};
  bool session_was_active = false;
};

// The run under way, for the page's questions between frames.
WebRun* current_run = nullptr;

// clang-format off
// Mounts IndexedDB at the records directory and loads it, then starts the
// game; without IndexedDB the game still starts, keeping records for this visit.
EM_JS(void, nuriham_mount_records, (const char* dir_utf8), {
  var dir = UTF8ToString(dir_utf8);
  var started = false;
  function start() {
    if (started) return;
    started = true;
    _nuriham_web_start();
  }
  try {
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function(err) { start(); });
  } catch (e) {
    start();
  }
});
// clang-format on

std::string records_dir() { return SessionLogger::default_log_dir().string(); }

const char* records_path() {
  static const std::string path =
      SessionLogger(std::string(Game::CONSTANTS.SESSION_NAME)).file_path().string();
  return path.c_str();
}

// clang-format off
// Writes the records back to IndexedDB (asynchronously). Another tab of the
// page keeps its own copy of the file and may have stored rows since this one
// loaded it: those rows are merged in first, so neither tab's rows are lost
// when the newer file replaces the stored one.
EM_JS(void, nuriham_persist_records, (const char* path_utf8), {
  var path = UTF8ToString(path_utf8);
  var dir = path.substring(0, path.lastIndexOf("/"));
  function store() {
    try {
      FS.syncfs(false, function(err) {});
    } catch (e) {
    }
  }
  function lines(text) {
    var out = [];
    for (var start = 0; start < text.length;) {
      var end = text.indexOf("\n", start);
      if (end < 0) end = text.length - 1;
      out.push(text.substring(start, end + 1));
      start = end + 1;
    }
    return out;
  }
  function merge(entry) {
    if (!entry || !entry.contents) return;
    var stored = new TextDecoder().decode(entry.contents);
    var local = "";
    try {
      local = FS.readFile(path, { encoding: "utf8" });
    } catch (e) {
    }
    if (local === stored) return;
    var have = new Set(lines(local));
    var missing = lines(stored).slice(1).filter(function(line) { return !have.has(line); });
    if (local === "") {
      FS.writeFile(path, stored);
    } else if (missing.length) {
      FS.writeFile(path, local + (local.endsWith("\n") ? "" : "\n") + missing.join(""));
    }
  }
  try {
    IDBFS.getDB(dir, function(err, db) {
      if (err) return store();
      try {
        var get = db.transaction([IDBFS.DB_STORE_NAME], "readonly")
                      .objectStore(IDBFS.DB_STORE_NAME).get(path);
        get.onsuccess = function() {
          try {
            merge(get.result);
          } catch (e) {
          }
          store();
        };
        get.onerror = function(e) {
          e.preventDefault();
          store();
        };
      } catch (e) {
        store();
      }
    });
  } catch (e) {
    store();
  }
});
// clang-format on

void persist_records() { nuriham_persist_records(records_path()); }

// SDL reports the page being closed as SDL_APP_TERMINATING, synchronously
// from the page's beforeunload: the game gets no further frame, so the
// session under way is finished here, as on the desktop when the window closes.
int on_app_event(void* userdata, SDL_Event* event) {
  if (event->type != SDL_APP_TERMINATING) return 1;
  auto* run = static_cast<WebRun*>(userdata);
  if (run->game) run->game->finish_session("stopped");
  persist_records();
  return 1;
}

// The end of the run, on every way out: the session under way finished as
// "stopped", the game closed, SDL stopped, and the records written back.
void finish(WebRun* run) {
  current_run = nullptr;
  emscripten_cancel_main_loop();
  SDL_DelEventWatch(on_app_event, run);
  if (run->game) run->game->finish_session("stopped");
  delete run;
  persist_records();
}

// An entry's failure, inside its catch: one line on the console, the
// clean-up, and the failure goes on to the page.
[[noreturn]] void fail(WebRun* run, std::string_view what_failed) {
  report_failure(std::cerr, what_failed, current_exception_message());
  if (run != nullptr) finish(run);
  throw;
}

// One game frame per animation frame that is due.
void frame(void* arg) {
  auto* run = static_cast<WebRun*>(arg);
  if (!run->pacer.due(emscripten_get_now())) return;
  bool running = true;
  try {
    running = run->game->step();
  } catch (...) {
    fail(run, "누리함이 오류로 멈췄습니다");
  }
  // A session that ended in this frame has a row to keep.
  if (run->session_was_active && !run->game->session_active()) persist_records();
  run->session_was_active = run->game->session_active();
  if (!running) finish(run);
}

// The browser entry proper, once the records are back: SDL, the game with
// the page overlay, then the frames.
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
    apply_web_dom_overlay(*run->game);
    SDL_AddEventWatch(on_app_event, run);
  } catch (...) {
    fail(run, "누리함을 시작하지 못했습니다");
  }
  emscripten_set_main_loop_arg(frame, run, 0, 0);
}

}  // namespace

}  // namespace nuriham

// Called by the page's module once the records directory has been loaded.
extern "C" EMSCRIPTEN_KEEPALIVE void nuriham_web_start() { nuriham::run_web(); }

// Where the session rows of this game are kept in the module's file system.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nuriham_records_path() {
  return nuriham::records_path();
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
  // The records come back from IndexedDB before the game can write a row.
  const std::string dir = nuriham::records_dir();
  nuriham::nuriham_mount_records(dir.c_str());
  return 0;
}
