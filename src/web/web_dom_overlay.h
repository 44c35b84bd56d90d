// The browser overlay: the host page, not the canvas, shows the game's texts.
//
// Installed once on the game before the first frame, it swaps the renderer's
// six screen operations for ones that record what the frame would show, runs
// one page action before each update, and after each draw sends the page the
// frame's state object through the bridge.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/choice_engine.h"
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

struct WebDomOverlay {
  WebDomOverlay(bool is_web, std::shared_ptr<PageUi> page) : bridge(is_web, std::move(page)) {}
  BrowserOverlayBridge bridge;
  OverlayCapture _halvo_overlay_capture;
  // The game's own update and draw, run inside the wrappers.
  ChoiceGame::FrameOperations original;
};

// No value gives empty text; text is unchanged; an integer gives its digits.
std::string _safe_text(const std::optional<std::string>& value);
inline std::string _safe_text(const std::string& value) { return value; }
inline std::string _safe_text(const char* value) { return value ? value : ""; }
inline std::string _safe_text(std::int64_t value) { return std::to_string(value); }
inline std::string _safe_text(int value) { return std::to_string(value); }

// Accepts anything and does nothing.
inline constexpr auto _noop = [](auto&&...) {};

// Page actions: "start" in the menu, "next" on a level summary, "menu" on a
// summary or the guide; any other word, or a word in another state, is dropped.
void _handle_action(ChoiceGame& game, const std::optional<std::string>& action,
                    BrowserOverlayBridge& bridge);
void _reset_start_fields(ChoiceGame& game);
void _go_menu(ChoiceGame& game);
void _advance_level(ChoiceGame& game);

ModalRecord _capture_level_complete(const Lines& summary_lines, bool is_last_level = false);
ModalRecord _capture_game_complete(const Lines& summary_lines);
ModalRecord _capture_license();

// The state object for the frame just drawn (seventeen keys, in order).
JsonValue _build_payload(ChoiceGame& game);
JsonValue _content_block_json(const WebContentBlock& block);

// Installs the overlay when the game runs as the browser build and returns
// the same game; otherwise returns it untouched. `bundle` names the game; it
// only matters for renderers with a game-information screen, which this one
// lacks.
ChoiceGame& apply_web_dom_overlay(ChoiceGame& game, std::string_view bundle,
                                  std::shared_ptr<PageUi> page = window_page_ui());

}  // namespace nuriham
