// The browser overlay: the host page, not the canvas, shows the game's texts.
//
// A frame presenter (engine/frame_presenter.h) attached to the game before
// the first frame. It takes the renderer's six screens over with screens
// that record what the frame would show instead of drawing it, runs one page
// action before each update, and after each draw sends the page the frame's
// state object through the bridge. It drives the game only through the
// game's public moves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/choice_engine.h"
#include "engine/frame_presenter.h"
#include "render/screens.h"
#include "web/browser_bridge.h"
#include "web/json.h"
#include "web/page_ui.h"

namespace nuriham {

using Lines = std::vector<std::string>;

struct HeadsUpRecord {
  Lines left_lines;
  std::string center_line;
  Lines right_lines;
};

// The dialog the page shows; field names are the payload's keys.
struct ModalRecord {
  std::string modalKicker;
  std::string modalTitle;
  std::string modalBody;
  Lines modalLines;
  std::string primaryAction;
  std::string primaryLabel;
  std::string secondaryAction;
  std::string secondaryLabel;
};

// What the renderer would have drawn in the frame, rebuilt every frame.
struct OverlayCapture {
  std::optional<HeadsUpRecord> hud;
  std::string toast;
  std::optional<ModalRecord> modal;
};

class WebDomOverlay final : public FramePresenter {
 public:
  explicit WebDomOverlay(std::shared_ptr<PageUi> page);

  Screens* screens() override { return &capturing_; }
  // The page's action of the frame, if any.
  void before_update(ChoiceGame& game) override;
  // A fresh capture.
  void before_draw(const ChoiceGame& game) override;
  // The frame's state object to the page.
  void after_draw(const ChoiceGame& game) override;

  // What the last frame drawn would have shown.
  const OverlayCapture& halvo_overlay_capture() const { return capture_; }
  // Whether the page handed over an action in the last update (honoured or
  // dropped; what the bridge takes for nothing does not count).
  bool took_page_value() const { return took_page_value_; }
  const BrowserOverlayBridge& bridge() const { return bridge_; }

 private:
  // The six screens, recording into the capture.
  class CapturingScreens final : public Screens {
   public:
    explicit CapturingScreens(OverlayCapture& capture) : capture_(capture) {}
    void draw_menu() override {}  // the page shows a menu of its own
    void draw_license(int scroll_offset) override;
    void draw_feedback(const std::string& text, Color color) override;
    void draw_level_complete(const Lines& summary_lines, bool is_last_level) override;
    void draw_game_complete(const Lines& summary_lines) override;
    void draw_top_bar(const Lines& left_lines, const std::optional<std::string>& center_line,
                      const std::optional<Lines>& right_lines) override;

   private:
    OverlayCapture& capture_;
  };

  BrowserOverlayBridge bridge_;
  OverlayCapture capture_;
  CapturingScreens capturing_{capture_};
  bool took_page_value_ = false;
};

// No value gives empty text; text is unchanged; an integer gives its digits.
std::string safe_text(const std::optional<std::string>& value);
inline std::string safe_text(const std::string& value) { return value; }
inline std::string safe_text(const char* value) { return value ? value : ""; }
inline std::string safe_text(std::int64_t value) { return std::to_string(value); }
inline std::string safe_text(int value) { return std::to_string(value); }

// Page actions: "start" in the menu, "next" on a level summary, "menu" on a
// summary or the guide; any other word, or a word in another state, is
// dropped. An honoured word hands the keyboard focus back to the canvas.
void handle_action(ChoiceGame& game, const std::optional<std::string>& action,
                   BrowserOverlayBridge& bridge);

ModalRecord capture_level_complete(const Lines& summary_lines, bool is_last_level = false);
ModalRecord capture_game_complete(const Lines& summary_lines);
ModalRecord capture_license();

// The state object for the frame just drawn with this capture (seventeen
// keys, in order). A dialog state always carries its dialog, even when its
// screen was not drawn.
JsonValue build_payload(const ChoiceGame& game, const OverlayCapture& capture);
JsonValue content_block_json(const WebContentBlock& block);

// Attaches the overlay when the game runs as the browser build and returns
// it; otherwise leaves the game untouched and returns null.
WebDomOverlay* apply_web_dom_overlay(ChoiceGame& game,
                                     std::shared_ptr<PageUi> page = window_page_ui());

}  // namespace nuriham
