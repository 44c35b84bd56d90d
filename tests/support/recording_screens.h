// Records the screens the engine asks for in each frame, with their
// arguments, through the presenter seam (engine/frame_presenter.h). Given the
// game's renderer, it lets the renderer draw them as before.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/choice_engine.h"

namespace nuriham::testing {

class RecordingScreens final : public Screens {
 public:
  explicit RecordingScreens(Screens* draw_with = nullptr) : draw_with_(draw_with) {}

  std::vector<std::string> calls;  // in order, since the last clear
  Lines top_left;
  std::optional<std::string> top_centre;
  std::optional<Lines> top_right;
  std::string toast;
  Color toast_colour;
  Lines summary;
  bool last_level = true;
  int offset = -1;

  long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

  void draw_menu() override {
    calls.push_back("menu");
    if (draw_with_) draw_with_->draw_menu();
  }
  void draw_license(int scroll_offset) override {
    calls.push_back("license");
    offset = scroll_offset;
    if (draw_with_) draw_with_->draw_license(scroll_offset);
  }
  void draw_feedback(const std::string& text, Color color) override {
    calls.push_back("feedback");
    toast = text;
    toast_colour = color;
    if (draw_with_) draw_with_->draw_feedback(text, color);
  }
  void draw_level_complete(const Lines& lines, bool is_last_level) override {
    calls.push_back("level_complete");
    summary = lines;
    last_level = is_last_level;
    if (draw_with_) draw_with_->draw_level_complete(lines, is_last_level);
  }
  void draw_game_complete(const Lines& lines) override {
    calls.push_back("game_complete");
    summary = lines;
    if (draw_with_) draw_with_->draw_game_complete(lines);
  }
  void draw_top_bar(const Lines& left, const std::optional<std::string>& centre,
                    const std::optional<Lines>& right) override {
    calls.push_back("top_bar");
    top_left = left;
    top_centre = centre;
    top_right = right;
    if (draw_with_) draw_with_->draw_top_bar(left, centre, right);
  }

 private:
  Screens* draw_with_;
};

// Shows the game's frames through screens that the caller keeps alive.
class RecordingPresenter final : public FramePresenter {
 public:
  explicit RecordingPresenter(RecordingScreens& screens) : screens_(screens) {}
  Screens* screens() override { return &screens_; }

 private:
  RecordingScreens& screens_;
};

// Records the game's screens into `screens`, drawing them with the game's
// renderer too.
inline void record_screens(ChoiceGame& g, RecordingScreens& screens) {
  g.attach_presenter(std::make_unique<RecordingPresenter>(screens));
}

}  // namespace nuriham::testing
