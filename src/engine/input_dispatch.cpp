// Input dispatch: what each input does in each state. One set of rules
// serves the keyboard, the mouse and the touch screen; the platform has
// already turned their events into input values (platform/input_events.h).
#include <algorithm>

#include "engine/choice_engine.h"
#include "platform/input_events.h"
#include "render/keyboard_nav.h"

namespace nuriham {

bool ChoiceGame::handle_events() {
  for (const Input& input : read_input_batch(canvas_->viewport(), options_.canvas_metrics)) {
    if (!handle_input(input)) return false;
  }
  return true;
}

bool ChoiceGame::handle_input(const Input& input) {
  switch (input.kind) {
    case Input::Kind::quit:
      finish_session("stopped");
      return false;
    case Input::Kind::press:
      pointer_pressed(input.pos);
      break;
    case Input::Kind::confirm:
      confirm();
      break;
    case Input::Kind::back:
      back();
      break;
    case Input::Kind::guide:
      open_guide();
      break;
    case Input::Kind::move:
      move_focus(input.direction);
      break;
    case Input::Kind::wheel:
      scroll_guide(input.wheel_steps);
      break;
    case Input::Kind::redraw:
      canvas_->invalidate();
      break;
  }
  return true;
}

void ChoiceGame::confirm() {
  switch (state_) {
    case GameState::MENU:
      start_new_game();
      break;
    case GameState::PLAYING:
      if (!pass_study()) handle_choice(keyboard_focus_index_);
      break;
    case GameState::LEVEL_COMPLETE:
      go_next_level();
      break;
    case GameState::GAME_COMPLETE:
      state_ = GameState::MENU;
      break;
    case GameState::FEEDBACK:
    case GameState::LICENSE:
      break;
  }
}

// Escape leaves the guide, and leaves play for the menu with the session
// finished; nothing else is reset (the feedback countdown keeps running).
void ChoiceGame::back() {
  if (state_ == GameState::LICENSE) {
    state_ = GameState::MENU;
  } else if (state_ == GameState::PLAYING || state_ == GameState::FEEDBACK) {
    finish_session("stopped");
    state_ = GameState::MENU;
  }
}

void ChoiceGame::open_guide() {
  if (state_ == GameState::MENU) state_ = GameState::LICENSE;
}

void ChoiceGame::move_focus(Direction direction) {
  const bool answering = state_ == GameState::PLAYING && !level_study_active() && !study_phase_;
  if (answering) {
    keyboard_focus_index_ = move_rect_focus(option_rects_, keyboard_focus_index_, direction);
  }
}

// The offset counts display lines of the guide; one notch up goes one line
// back towards the start, and it never falls below 0.
void ChoiceGame::scroll_guide(int wheel_steps) {
  if (state_ == GameState::LICENSE) {
    license_scroll_offset_ = std::max(0, license_scroll_offset_ - wheel_steps);
  }
}

void ChoiceGame::pointer_pressed(ScreenPos pos) {
  switch (state_) {
    case GameState::MENU:
      start_new_game();
      break;
    case GameState::PLAYING:
      if (pass_study()) break;
      for (int i = 0; i < static_cast<int>(option_rects_.size()); ++i) {
        if (option_rects_[i].contains(pos.x, pos.y)) {
          handle_choice(i);
          break;
        }
      }
      break;
    case GameState::LEVEL_COMPLETE:
      go_next_level();
      break;
    case GameState::GAME_COMPLETE:
    case GameState::LICENSE:
      state_ = GameState::MENU;
      break;
    case GameState::FEEDBACK:
      break;
  }
}

}  // namespace nuriham
