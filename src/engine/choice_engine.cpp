#include "engine/choice_engine.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "platform/input_events.h"
#include "render/keyboard_nav.h"

namespace nuriham {

ChoiceGame::ChoiceGame(ClassConstants constants_, std::unique_ptr<LevelManagerContract> lm,
                       EngineOptions options_)
    : constants(constants_),
      options(std::move(options_)),
      settings(options.settings),
      is_web(options.is_web),
      clock(options.pace_frames),
      level_manager(std::move(lm)),
      session_logger(std::string(constants.SESSION_NAME), options.log_dir, options.session_clock) {
  setup_display_environment();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
  }
  sdl_up_ = true;
  if (TTF_WasInit() == 0) TTF_Init();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  const Uint32 flags = is_web ? 0 : SDL_WINDOW_RESIZABLE;
  const std::string caption(constants.CAPTION);
  window_.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 settings.SCREEN_WIDTH, settings.SCREEN_HEIGHT, flags));
  if (!window_ || screen() == nullptr) {
    throw std::runtime_error(std::string("window: ") + SDL_GetError());
  }
  SDL_SetWindowTitle(window_.get(), caption.c_str());

  ui_renderer =
      std::make_unique<UIRenderer>([this] { return screen(); }, language_manager, settings);
  ops.update = [this] { update(); };
  ops.draw = [this] { draw(); };
}

ChoiceGame::~ChoiceGame() { shutdown(); }

SDL_Surface* ChoiceGame::screen() const {
  return window_ ? SDL_GetWindowSurface(window_.get()) : nullptr;
}

void ChoiceGame::shutdown() {
  if (!sdl_up_) return;
  sdl_up_ = false;
  // Fonts must close before the TrueType library goes away.
  study_fonts_.clear();
  ui_renderer.reset();
  window_.reset();
  if (TTF_WasInit() != 0) TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

bool ChoiceGame::level_study_active() const {
  return !study_screens.empty() && study_index < static_cast<int>(study_screens.size());
}

void ChoiceGame::run() {
  bool running = true;
  do {
    running = handle_events();
    ops.update();
    ops.draw();
    clock.tick(FPS);
  } while (running);
  shutdown();
}

bool ChoiceGame::step() {
  const bool running = handle_events();
  ops.update();
  ops.draw();
  return running;
}

// ---- transitions ----

void ChoiceGame::_layout(int option_count) {
  const int W = settings.SCREEN_WIDTH;
  const int H = settings.SCREEN_HEIGHT;
  const int C = constants.OPTION_COLUMNS;
  const int board_width = std::min(1120, W - 80);
  const int board_x = (W - board_width) / 2;
  board_rect = Rect{board_x, 130, board_width, 280};
  prompt_rect = board_rect.inflate(-56, -56);
  const int rows = std::max(1, (option_count + C - 1) / C);
  const int gap = 24;
  const int button_width = (board_width - gap * (C - 1)) / C;
  const int room = H - 410 - 64;
  const int button_height = std::max(88, std::min(126, (room - gap * (rows - 1)) / rows));
  const int top = 410 + 26;
  option_rects.clear();
  for (int i = 0; i < option_count; ++i) {
    const int row = i / C;
    const int column = i % C;
    option_rects.push_back(Rect{board_x + column * (button_width + gap),
                                top + row * (button_height + gap), button_width, button_height});
  }
}

void ChoiceGame::start_level(int level_index) {
  _ensure_session_started();
  level_manager->start_level(level_index);
  study_screens = level_manager->study_screens();
  study_index = 0;
  _prepare_trial();
}

void ChoiceGame::_prepare_trial() {
  const ChoiceTrial& trial = level_manager->get_current_trial();
  _layout(static_cast<int>(trial.options.size()));
  keyboard_focus_index = 0;
  pending_advance = false;
  study_phase = !trial.study_text.empty();
  state = GameState::PLAYING;
}

void ChoiceGame::_advance_study() { ++study_index; }

void ChoiceGame::_set_feedback(std::string_view message_key, Color color) {
  feedback_text = language_manager.get_text(message_key);
  feedback_color = color;
  feedback_timer = is_web ? std::min(FEEDBACK_DURATION, FPS) : FEEDBACK_DURATION;
}

void ChoiceGame::_handle_choice(int option_index) {
  if (state != GameState::PLAYING || study_phase || level_study_active()) return;
  if (option_index < 0 || option_index >= static_cast<int>(option_rects.size())) return;
  const bool correct = level_manager->check_answer(option_index);
  ++total_trials;
  if (correct) {
    ++total_score;
    session_logger.increment("correct_actions");
    _set_feedback("correct", COLORS.SUCCESS);
  } else {
    session_logger.increment("wrong_actions");
    _set_feedback("wrong", COLORS.ERROR);
  }
  session_logger.set_metric("score", total_score);
  pending_advance = true;
  state = GameState::FEEDBACK;
}

void ChoiceGame::update() {
  if (feedback_timer > 0) {
    --feedback_timer;
    if (feedback_timer == 0 && state == GameState::FEEDBACK) _advance_after_feedback();
  }
}

void ChoiceGame::_advance_after_feedback() {
  if (!pending_advance) {
    state = GameState::PLAYING;
    return;
  }
  if (level_manager->next_trial()) {
    _prepare_trial();
    return;
  }
  const LevelInfo info = level_manager->get_level_info();
  summary_lines = {"이번 단계 점수 " + std::to_string(info.score) + " / " +
                   std::to_string(info.total_questions)};
  if (level_manager->is_last_level()) {
    state = GameState::GAME_COMPLETE;
    _finish_session("completed");
  } else {
    state = GameState::LEVEL_COMPLETE;
  }
}

void ChoiceGame::_start_new_game() {
  total_score = 0;
  total_trials = 0;
  start_level(0);
}

void ChoiceGame::_go_next_level() {
  level_manager->next_level();
  start_level(level_manager->current_level());
}

// ---- session hooks ----

void ChoiceGame::_ensure_session_started() {
  if (session_active) return;
  session_records.start(session_logger, language_manager.get_current_language());
  session_active = true;
}

void ChoiceGame::_finish_session(const std::string& status) {
  if (!session_active) return;
  // Never throws: a row that cannot be written anywhere is held and written
  // with the next one, and the session ends either way.
  session_records.finish(session_logger, status);
  session_active = false;
}

// ---- input ----

bool ChoiceGame::handle_events() {
  for (const Input& input : read_input_batch(screen(), options.canvas_metrics)) {
    if (!handle_input(input)) return false;
  }
  return true;
}

bool ChoiceGame::handle_input(const Input& input) {
  const bool answering = state == GameState::PLAYING && !level_study_active() && !study_phase;
  switch (input.kind) {
    case Input::Kind::quit:
      _finish_session("stopped");
      return false;
    case Input::Kind::press:
      _pointer_pressed(input.pos);
      break;
    case Input::Kind::guide:
      if (state == GameState::MENU) state = GameState::LICENSE;
      break;
    case Input::Kind::back:
      if (state == GameState::LICENSE) {
        state = GameState::MENU;
      } else if (state == GameState::PLAYING || state == GameState::FEEDBACK) {
        _finish_session("stopped");
        state = GameState::MENU;
      }
      break;
    case Input::Kind::move:
      if (answering) {
        keyboard_focus_index = move_rect_focus(option_rects, keyboard_focus_index, input.direction);
      }
      break;
    case Input::Kind::wheel:
      if (state == GameState::LICENSE) {
        license_scroll_offset = std::max(0, license_scroll_offset - input.wheel_steps);
      }
      break;
    case Input::Kind::confirm:
      switch (state) {
        case GameState::MENU:
          _start_new_game();
          break;
        case GameState::PLAYING:
          if (!pass_study()) _handle_choice(keyboard_focus_index);
          break;
        case GameState::LEVEL_COMPLETE:
          _go_next_level();
          break;
        case GameState::GAME_COMPLETE:
          state = GameState::MENU;
          break;
        default:
          break;
      }
      break;
  }
  return true;
}

bool ChoiceGame::pass_study() {
  if (level_study_active()) {
    _advance_study();
    return true;
  }
  if (study_phase) {
    study_phase = false;
    return true;
  }
  return false;
}

void ChoiceGame::_pointer_pressed(ScreenPos pos) {
  switch (state) {
    case GameState::MENU:
      _start_new_game();
      break;
    case GameState::PLAYING:
      if (pass_study()) break;
      for (int i = 0; i < static_cast<int>(option_rects.size()); ++i) {
        if (option_rects[i].contains(pos.x, pos.y)) {
          _handle_choice(i);
          break;
        }
      }
      break;
    case GameState::LEVEL_COMPLETE:
      _go_next_level();
      break;
    case GameState::GAME_COMPLETE:
    case GameState::LICENSE:
      state = GameState::MENU;
      break;
    case GameState::FEEDBACK:
      break;
  }
}

}  // namespace nuriham
