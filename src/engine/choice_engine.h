// The engine shared by the multiple-choice training games: the window, the
// frame loop, the game states and their transitions, input dispatch, and the
// drawing of the study and question screens.
//
// A game derives from ChoiceGame, hands its three class constants and its
// level manager to the constructor, and adds nothing else.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/types.h"
#include "engine/frame_clock.h"
#include "engine/level_contract.h"
#include "engine/web_content.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/pointer.h"
#include "platform/sdl_handles.h"
#include "render/ui.h"
#include "session/session_log.h"
#include "session/session_records.h"

namespace nuriham {

struct WebDomOverlay;  // the browser page overlay, installed from outside

// What a run may fix from outside: the window and type sizes, whether it
// behaves as the browser build, frame pacing, where session rows go, the
// session clock and the page's canvas metrics.
struct EngineOptions {
  Settings settings = load_settings();
  bool is_web = IS_WEB_PLATFORM;
  bool pace_frames = true;
  std::optional<std::filesystem::path> log_dir;
  SessionLogger::Clock session_clock;
  CanvasMetricsProvider canvas_metrics = _get_web_canvas_metrics;
};

class ChoiceGame {
 public:
  struct ClassConstants {
    std::string_view CAPTION;
    std::string_view SESSION_NAME;
    int OPTION_COLUMNS;
  };
  static constexpr std::string_view CAPTION = "인지 훈련";
  static constexpr std::string_view SESSION_NAME = "choice_game";
  static constexpr int OPTION_COLUMNS = 2;

  ChoiceGame(ClassConstants constants, std::unique_ptr<LevelManagerContract> level_manager,
             EngineOptions options = {});
  virtual ~ChoiceGame();
  ChoiceGame(const ChoiceGame&) = delete;
  ChoiceGame& operator=(const ChoiceGame&) = delete;

  const ClassConstants constants;
  const EngineOptions options;
  const Settings settings;
  const bool is_web;

  // The window's current drawing surface (it follows the window when resized).
  SDL_Surface* screen() const;
  SDL_Window* window() const { return window_.get(); }

  FrameClock clock;
  LanguageManager language_manager;
  std::unique_ptr<LevelManagerContract> level_manager;
  std::unique_ptr<UIRenderer> ui_renderer;
  GameState state = GameState::MENU;
  int feedback_timer = 0;
  std::string feedback_text;
  Color feedback_color = COLORS.SUCCESS;
  std::vector<Rect> option_rects;
  int keyboard_focus_index = 0;
  std::vector<std::string> summary_lines;
  int license_scroll_offset = 0;
  int total_score = 0;
  int total_trials = 0;
  bool pending_advance = false;
  bool study_phase = false;
  std::vector<ChoiceStudyScreen> study_screens;
  int study_index = 0;
  SessionLogger session_logger;
  bool session_active = false;
  // Finishes sessions so that a log that cannot be written never stops the game.
  SessionRecords session_records;
  std::vector<WebContentBlock> _web_content_blocks;
  Rect board_rect;
  Rect prompt_rect;

  // The per-frame update and draw go through these slots, which start as the
  // engine's own; the browser overlay wraps them.
  struct FrameOperations {
    std::function<void()> update;
    std::function<void()> draw;
  };
  FrameOperations ops;
  // Set only in the browser build, by apply_web_dom_overlay.
  std::shared_ptr<WebDomOverlay> web_overlay;

  bool level_study_active() const;

  // Frame loop.
  void run();
  // One frame without pacing: events, update, draw. False once the window is closed.
  bool step();
  // Handles every pending input in order; false when the window was closed.
  bool handle_events();
  // Handles one input; false when it closes the window.
  bool handle_input(const Input& input);
  void update();
  void draw();

  // Transitions.
  void start_level(int level_index);
  void _advance_study();
  void _prepare_trial();
  void _layout(int option_count);
  void _set_feedback(std::string_view message_key, Color color);
  void _handle_choice(int option_index);
  void _advance_after_feedback();
  void _start_new_game();
  void _go_next_level();
  void _pointer_pressed(ScreenPos pointer_pos);

  // Session hooks.
  void _ensure_session_started();
  void _finish_session(const std::string& status);

  // Play screens.
  void _draw_gameplay();
  void _draw_study_screen();
  void _draw_center_text(const Rect& rect, const std::string& text, const Font& font, int font_size,
                         int weight = 800);
  void _reset_web_content_blocks();
  void _add_web_content_block(const Rect& rect, const std::string& text,
                              std::vector<BlockField> extra);
  std::vector<WebContentBlock> _build_web_content_blocks() const;

  // Closes fonts, the window and SDL; a second call does nothing.
  void shutdown();

 private:
  // In play: passes a pending study screen or the study text; false when answering.
  bool pass_study();
  // Fonts asked for by size on the study screen, kept between frames.
  const Font& study_font(int size);

  WindowPtr window_;
  bool sdl_up_ = false;
  std::map<int, Font> study_fonts_;
};

}  // namespace nuriham
