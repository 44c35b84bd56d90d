// The engine shared by the multiple-choice training games: the window, the
// frame loop, the game states and their transitions, input dispatch, and the
// drawing of the study and question screens.
//
// A game derives from ChoiceGame, hands its class constants and its level
// manager to the constructor, and adds nothing else. The game's state is the
// engine's own: it changes only through the moves below, which keys, presses,
// the browser page and tests use alike, and everything else reads it through
// the const accessors.
//
// Where the code lives: transitions in choice_engine.cpp, input in
// input_dispatch.cpp, drawing in play_screens.cpp.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "core/language.h"
#include "core/platform_id.h"
#include "core/settings.h"
#include "core/types.h"
#include "engine/frame_clock.h"
#include "engine/frame_presenter.h"
#include "engine/level_contract.h"
#include "engine/presentation.h"
#include "engine/web_content.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/pointer.h"
#include "platform/sdl_handles.h"
#include "platform/sdl_runtime.h"
#include "render/frame.h"
#include "render/screens.h"
#include "render/ui.h"
#include "render/window_canvas.h"
#include "session/session_log.h"
#include "session/session_records.h"

namespace nuriham {

// What a run may fix from outside: the window and type sizes, whether it
// behaves as the browser build, frame pacing, where session rows go (and
// where they go when that place cannot be written), the session clock and the
// page's canvas metrics.
struct EngineOptions {
  Settings settings = load_settings();
  bool is_web = IS_WEB_PLATFORM;
  bool pace_frames = true;
  std::optional<std::filesystem::path> log_dir;
  SessionLogger::Clock session_clock;
  // The time of each answer in the session's journal; the session clock
  // when not set.
  SessionLogger::Clock answer_clock;
  SessionRecords::DirsProvider session_fallback_dirs = user_session_log_dirs;
  // The browser keeps its journal in the page's own store.
  SessionJournal::Mode session_journal =
      IS_WEB_PLATFORM ? SessionJournal::Mode::off : SessionJournal::Mode::background;
  CanvasMetricsProvider canvas_metrics = get_web_canvas_metrics;
};

// A game's class constants; the defaults are the engine's own.
struct ClassConstants {
  std::string_view CAPTION = "인지 훈련";         // window title
  std::string_view SESSION_NAME = "choice_game";  // names the game's sessions and log file
  int OPTION_COLUMNS = 2;                         // columns of answer buttons
};

class ChoiceGame {
 public:
  // Opens the window and the renderer's fonts; SDL must be running
  // (platform/sdl_runtime.h) for as long as the game lives. The game starts
  // in the menu. Throws std::logic_error when no SdlRuntime is alive, and
  // std::runtime_error when the window cannot be opened.
  ChoiceGame(ClassConstants constants, std::unique_ptr<LevelManagerContract> level_manager,
             EngineOptions options = {});
  virtual ~ChoiceGame();
  ChoiceGame(const ChoiceGame&) = delete;
  ChoiceGame& operator=(const ChoiceGame&) = delete;

  // ---- the frame loop ----

  // Frames paced to FPS until the window is closed.
  void run();
  // One frame without pacing: events, update, draw. False once the window is closed.
  bool step();
  // Handles every pending input in order; false when the window was closed.
  bool handle_events();
  // Handles one input; false when it closes the window (the session under
  // way is finished as "stopped").
  bool handle_input(const Input& input);
  // The presenter's turn, then the feedback countdown.
  void update();
  // Describes the frame of the current state and shows it: only what
  // changed since the frame shown last is drawn and presented.
  void draw();

  // ---- the game's moves ----

  // Totals to 0, then level index 0.
  void start_new_game();
  void start_level(int level_index);
  // The next study screen of the level.
  void advance_study();
  // In play, passes a pending study screen or else the trial's study text;
  // false when neither is shown (the answers are).
  bool pass_study();
  // Answers the current trial; ignored outside the answering phase and for
  // an index outside the buttons.
  void handle_choice(int option_index);
  void go_next_level();
  // A press at a screen position: the screen's one action, or on the answer
  // buttons the answer under it.
  void pointer_pressed(ScreenPos pointer_pos);
  // The page's start: totals, guide scroll, summary and feedback cleared, so
  // that nothing of an earlier game carries over (start_level(0) follows).
  void reset_start_fields();
  // The page's way back to the menu from a summary or the guide: the session
  // under way (a level summary's) is finished as "stopped", and the guide
  // scroll, the feedback and the summary are cleared.
  void go_menu();
  // Session hooks: a session is started unless one is under way; a session
  // under way is finished with the status and its row written. A row that
  // cannot be written anywhere never stops the game.
  void ensure_session_started() noexcept;
  void finish_session(const std::string& status) noexcept;

  // Attaches the presenter for the rest of the game's life, before the first frame.
  void attach_presenter(std::unique_ptr<FramePresenter> presenter);

  // ---- what the frame shows ----

  GameState state() const { return state_; }
  bool level_study_active() const;
  bool study_phase() const { return study_phase_; }
  const std::vector<ChoiceStudyScreen>& study_screens() const { return study_screens_; }
  int study_index() const { return study_index_; }
  int feedback_timer() const { return feedback_timer_; }
  const std::string& feedback_text() const { return feedback_text_; }
  Color feedback_color() const { return feedback_color_; }
  const std::vector<Rect>& option_rects() const { return option_rects_; }
  int keyboard_focus_index() const { return keyboard_focus_index_; }
  const Rect& board_rect() const { return board_rect_; }
  const Rect& prompt_rect() const { return prompt_rect_; }
  const std::vector<std::string>& summary_lines() const { return summary_lines_; }
  int license_scroll_offset() const { return license_scroll_offset_; }
  int total_score() const { return total_score_; }
  int total_trials() const { return total_trials_; }
  bool session_active() const { return session_active_; }
  const SessionLogger& session_logger() const { return session_logger_; }
  const SessionRecords& session_records() const { return session_records_; }
  SessionRecords& session_records() { return session_records_; }
  const LevelManagerContract& level_manager() const { return *level_manager_; }
  const LanguageManager& language_manager() const { return language_manager_; }
  const Settings& settings() const { return options_.settings; }
  bool is_web() const { return options_.is_web; }
  // The frame's web content blocks (browser build), as a copy.
  std::vector<WebContentBlock> build_web_content_blocks() const;

  // The renderer, whose fonts the play screens borrow.
  const UIRenderer& ui_renderer() const { return *ui_renderer_; }
  UIRenderer& ui_renderer() { return *ui_renderer_; }
  // The frame's pixels as last shown, at the designed size (the window's own
  // surface when the window has that size).
  SDL_Surface* screen() const;
  SDL_Window* window() const { return window_.get(); }
  // The window's backend: the frame shown last, the viewport, the presents.
  const WindowCanvas& canvas() const { return *canvas_; }

 private:
  friend struct ChoiceGameTestSeam;  // tests only: states that play cannot reach

  // Transitions (choice_engine.cpp).
  void prepare_trial();
  void layout(int option_count);
  void set_feedback(std::string_view message_key, Color color);
  void advance_after_feedback();

  // Input (input_dispatch.cpp).
  void confirm();
  void back();
  void open_guide();
  void move_focus(Direction direction);
  void scroll_guide(int wheel_steps);

  // Drawing (play_screens.cpp).
  void draw_frame(Frame& f);
  void draw_gameplay();
  void draw_study_screen();
  void draw_center_text(const Rect& rect, const std::string& text, const Font& font, int font_size,
                        int weight = 800);
  // Draws text through draw while marking it as a text the page shows in
  // the browser build, with its box and style there.
  template <class Draw>
  void page_text(const Rect& rect, const std::string& text, std::vector<BlockField> style,
                 Draw draw);
  // The screens drawn this frame: the presenter's, else the renderer's.
  Screens& screens();
  // Fonts asked for by size on the study screen, kept between frames.
  const Font& study_font(int size);

  const ClassConstants constants_;
  const EngineOptions options_;
  const Presentation presentation_;
  WindowPtr window_;
  FrameClock clock_;
  LanguageManager language_manager_;
  std::unique_ptr<LevelManagerContract> level_manager_;
  std::unique_ptr<WindowCanvas> canvas_;
  std::unique_ptr<UIRenderer> ui_renderer_;
  std::map<int, Font> study_fonts_;
  std::unique_ptr<FramePresenter> presenter_;

  GameState state_ = GameState::MENU;
  int feedback_timer_ = 0;
  std::string feedback_text_;
  Color feedback_color_ = COLORS.SUCCESS;
  std::vector<Rect> option_rects_;
  int keyboard_focus_index_ = 0;
  std::vector<std::string> summary_lines_;
  int license_scroll_offset_ = 0;
  int total_score_ = 0;
  int total_trials_ = 0;
  bool pending_advance_ = false;
  bool study_phase_ = false;
  std::vector<ChoiceStudyScreen> study_screens_;
  int study_index_ = 0;
  SessionLogger session_logger_;
  bool session_active_ = false;
  // Finishes sessions so that a log that cannot be written never stops the game.
  SessionRecords session_records_;
  Rect board_rect_;
  Rect prompt_rect_;
};

}  // namespace nuriham
