// The engine's construction, frame loop and transitions.
#include "engine/choice_engine.h"

#include <algorithm>
#include <stdexcept>

namespace nuriham {

// Members are built in declaration order, not in this list's order. presentation_ and
// session_logger_ read options_ and constants_, so those two must stay declared before them.
ChoiceGame::ChoiceGame(ClassConstants constants, std::unique_ptr<LevelManagerContract> lm,
                       EngineOptions options)
    : constants_(constants),
      options_(std::move(options)),
      presentation_(presentation_for(options_.is_web)),
      clock_(options_.pace_frames),
      level_manager_(std::move(lm)),
      session_logger_(std::string(constants_.SESSION_NAME), options_.log_dir,
                      options_.session_clock),
      session_records_(options_.session_fallback_dirs, options_.session_journal) {
  // Without it SDL would open a window by itself, but no font would open.
  if (!SdlRuntime::running()) throw std::logic_error("no SdlRuntime: SDL is not running");
  const Uint32 flags = presentation_.resizable_window ? SDL_WINDOW_RESIZABLE : 0;
  const std::string caption(constants_.CAPTION);
  // The window takes the designed size from the options; canvas_ and ui_renderer_ are made only
  // after it succeeds.
  window_.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 settings().SCREEN_WIDTH, settings().SCREEN_HEIGHT, flags));
  if (!window_ || SDL_GetWindowSurface(window_.get()) == nullptr) {
    throw std::runtime_error(std::string("window: ") + SDL_GetError());
  }
  SDL_SetWindowTitle(window_.get(), caption.c_str());
  canvas_ = std::make_unique<WindowCanvas>(window_.get(), settings().SCREEN_WIDTH,
                                           settings().SCREEN_HEIGHT, COLORS.BACKGROUND,
                                           presentation_.texts_on_page);
  // The renderer fetches canvas_'s frame through this on each call; ui_renderer_ is declared after
  // canvas_, so it is destroyed first.
  ui_renderer_ = std::make_unique<UIRenderer>([this]() -> Frame& { return canvas_->frame(); },
                                              language_manager_, settings());
}

// The members go in reverse order: the presenter, the fonts, the canvas, the window.
ChoiceGame::~ChoiceGame() = default;

SDL_Surface* ChoiceGame::screen() const { return canvas_ ? canvas_->image() : nullptr; }

void ChoiceGame::attach_presenter(std::unique_ptr<FramePresenter> presenter) {
  presenter_ = std::move(presenter);
}

// Level study screens come before any answer: with 3 screens, study_index_ 2 is still active and 3
// is not.
bool ChoiceGame::level_study_active() const {
  return !study_screens_.empty() && study_index_ < static_cast<int>(study_screens_.size());
}

// ---- frame loop ----

void ChoiceGame::run() {
  bool running = true;
  // A do-while, so one frame runs even when its input closes the window, and the tick paces that
  // last frame too.
  do {
    running = step();
    clock_.tick(FPS);
  } while (running);
}

bool ChoiceGame::step() {
  // Update and draw still run on the frame whose input closed the window.
  const bool running = handle_events();
  update();
  draw();
  return running;
}

void ChoiceGame::update() {
  if (presenter_) presenter_->before_update(*this);
  // The countdown runs in any state, but reaching zero advances only in FEEDBACK: with N feedback
  // frames, the advance comes on the Nth update after the answer.
  if (feedback_timer_ > 0) {
    --feedback_timer_;
    if (feedback_timer_ == 0 && state_ == GameState::FEEDBACK) advance_after_feedback();
  }
}

// ---- transitions ----

void ChoiceGame::layout(int option_count) {
  const int W = settings().SCREEN_WIDTH;
  const int H = settings().SCREEN_HEIGHT;
  const int C = constants_.OPTION_COLUMNS;
  // With a 1440 x 900 window, two columns and four options, the board is 1120 wide at x 160 and
  // the prompt box 1064 x 224 at (188, 158). Buttons are 548 x 126, in rows at y 436 and 586.
  const int board_width = std::min(1120, W - 80);
  const int board_x = (W - board_width) / 2;
  board_rect_ = Rect{board_x, BOARD_TOP, board_width, 280};
  prompt_rect_ = board_rect_.inflate(-56, -56);
  // Rounds up. At least one row is kept, so the height below never divides by zero; C must be at
  // least 1.
  const int rows = std::max(1, (option_count + C - 1) / C);
  const int gap = 24;
  const int button_width = (board_width - gap * (C - 1)) / C;
  const int room = H - 410 - 64;
  const int button_height = std::max(88, std::min(126, (room - gap * (rows - 1)) / rows));
  const int top = 410 + 26;
  option_rects_.clear();
  for (int i = 0; i < option_count; ++i) {
    const int row = i / C;
    const int column = i % C;
    option_rects_.push_back(Rect{board_x + column * (button_width + gap),
                                 top + row * (button_height + gap), button_width, button_height});
  }
}

void ChoiceGame::start_level(int level_index) {
  ensure_session_started();
  // The session starts before the level's first trial, so the first answer already has a session
  // to note it in.
  level_manager_->start_level(level_index);
  study_screens_ = level_manager_->study_screens();
  study_index_ = 0;
  prepare_trial();
}

void ChoiceGame::prepare_trial() {
  const ChoiceTrial& trial = level_manager_->get_current_trial();
  layout(static_cast<int>(trial.options.size()));
  keyboard_focus_index_ = 0;
  pending_advance_ = false;
  // A trial with study text shows it first; pass_study clears this before answers are taken.
  study_phase_ = !trial.study_text.empty();
  state_ = GameState::PLAYING;
}

void ChoiceGame::advance_study() { ++study_index_; }

// Level study screens are passed one by one before the trial's own study text.
bool ChoiceGame::pass_study() {
  if (state_ != GameState::PLAYING) return false;
  if (level_study_active()) {
    advance_study();
    return true;
  }
  if (study_phase_) {
    study_phase_ = false;
    return true;
  }
  return false;
}

void ChoiceGame::set_feedback(std::string_view message_key, Color color) {
  feedback_text_ = language_manager_.get_text(message_key);
  feedback_color_ = color;
  feedback_timer_ = presentation_.feedback_frames;
}

void ChoiceGame::handle_choice(int option_index) {
  if (state_ != GameState::PLAYING || study_phase_ || level_study_active()) return;
  // An index outside the laid-out buttons changes nothing; with no buttons, every index is
  // outside.
  if (option_index < 0 || option_index >= static_cast<int>(option_rects_.size())) return;
  const bool correct = level_manager_->check_answer(option_index);
  // The level is cleared once its last question has an answer.
  const LevelInfo level = level_manager_->get_level_info();
  // Read after check_answer, so answering question 5 of 5 counts one cleared level.
  if (level.question >= level.total_questions) session_logger_.increment("levels_cleared");
  ++total_trials_;
  if (correct) {
    ++total_score_;
    session_logger_.increment("correct_actions");
    set_feedback("correct", COLORS.SUCCESS);
  } else {
    session_logger_.increment("wrong_actions");
    set_feedback("wrong", COLORS.ERROR);
  }
  session_logger_.set_metric("score", total_score_);
  if (session_active_) {
    session_records_.note_answer(
        session_logger_, options_.answer_clock ? options_.answer_clock() : session_logger_.now());
  }
  // Marks that this feedback follows an answer, so its end moves on to the next trial.
  pending_advance_ = true;
  state_ = GameState::FEEDBACK;
}

void ChoiceGame::advance_after_feedback() {
  // Feedback without an answer just returns to play.
  if (!pending_advance_) {
    state_ = GameState::PLAYING;
    return;
  }
  if (level_manager_->next_trial()) {
    prepare_trial();
    return;
  }
  const LevelInfo info = level_manager_->get_level_info();
  // For example, 3 right of 5 questions ends in "3 / 5".
  summary_lines_ = {"이번 단계 점수 " + std::to_string(info.score) + " / " +
                    std::to_string(info.total_questions)};
  // Only the final level finishes the session here; after other levels it stays open into the
  // next.
  if (level_manager_->is_last_level()) {
    state_ = GameState::GAME_COMPLETE;
    finish_session("completed");
  } else {
    state_ = GameState::LEVEL_COMPLETE;
  }
}

// Only the totals are reset; a session under way stays open.
void ChoiceGame::start_new_game() {
  total_score_ = 0;
  total_trials_ = 0;
  start_level(0);
}

// start_level gets the index the manager moved to and starts that level afresh.
void ChoiceGame::go_next_level() {
  level_manager_->next_level();
  start_level(level_manager_->current_level());
}

void ChoiceGame::reset_start_fields() {
  total_score_ = 0;
  total_trials_ = 0;
  license_scroll_offset_ = 0;
  summary_lines_.clear();
  feedback_text_.clear();
  feedback_timer_ = 0;
}

void ChoiceGame::go_menu() {
  // On a level summary a session is under way; on the final summary it was
  // finished when the summary was reached, and the guide has none.
  if (state_ != GameState::MENU && state_ != GameState::GAME_COMPLETE) finish_session("stopped");
  license_scroll_offset_ = 0;
  feedback_text_.clear();
  feedback_timer_ = 0;
  summary_lines_.clear();
  state_ = GameState::MENU;
}

// ---- session hooks ----

void ChoiceGame::ensure_session_started() noexcept {
  // A second start within one session does nothing.
  if (session_active_) return;
  session_records_.start(session_logger_, language_manager_.get_current_language());
  session_active_ = true;
}

void ChoiceGame::finish_session(const std::string& status) noexcept {
  // So a session is finished, and its row written, at most once.
  if (!session_active_) return;
  // A row that cannot be written anywhere is held and written with the next
  // one, and the session ends either way.
  session_records_.finish(session_logger_, status);
  session_active_ = false;
}

}  // namespace nuriham
