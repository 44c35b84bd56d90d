/*
 * Connects a browser-build game to its host page. Before each update the overlay takes at most one
 * page value through the bridge and applies it. Its CapturingScreens record what the renderer
 * would draw into a fresh OverlayCapture. After the draw, build_payload turns that capture and the
 * game state into the state object sent through the bridge. The capture is the only state the
 * screens and the payload share, and before_draw must clear it before any screen records into it.
 */
#include "web/web_dom_overlay.h"

#include <utility>
#include <variant>

namespace nuriham {

namespace {

JsonArray text_array(const Lines& lines) {
  JsonArray out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.emplace_back(safe_text(line));
  return out;
}

JsonValue block_value(const BlockValue& value) {
  const BlockValue v = css_color(value);
  if (const auto* i = std::get_if<int>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return nullptr;  // unreachable: colours were turned into text above
}

// The three states whose screen is a dialog: they accept the page's "menu" word, hide the heads-up
// display and carry a modal in every payload.
bool is_dialog_state(GameState s) {
  return s == GameState::LEVEL_COMPLETE || s == GameState::GAME_COMPLETE || s == GameState::LICENSE;
}

}  // namespace

std::string safe_text(const std::optional<std::string>& value) { return value.value_or(""); }

// ---- page actions ----

void handle_action(ChoiceGame& game, const std::optional<std::string>& action,
                   BrowserOverlayBridge& bridge) {
  if (!action || action->empty()) return;
  // Words are compared exactly, so "START" or "begin" fall through every branch and are dropped.
  // The state is read once, so one word makes at most one move.
  const GameState state = game.state();
  if (*action == "start" && state == GameState::MENU) {
    // Unlike Space in the menu, nothing of an earlier game carries over (a
    // toast left running by Escape during the feedback included).
    game.reset_start_fields();
    game.start_level(0);
    bridge.focus();
  } else if (*action == "next" && state == GameState::LEVEL_COMPLETE) {
    game.go_next_level();
    bridge.focus();
  } else if (*action == "menu" && is_dialog_state(state)) {
    game.go_menu();
    bridge.focus();
  }
}

// ---- capture ----

ModalRecord capture_level_complete(const Lines& summary_lines, bool /*is_last_level*/) {
  // is_last_level is unused, so the last level's summary gets the same kicker, title and two
  // buttons.
  ModalRecord m;
  m.modalKicker = "ROUND CLEAR";
  m.modalTitle = "단계를 마쳤습니다";
  m.modalBody = "다음 단계 버튼이나 스페이스바로 계속 진행할 수 있습니다.";
  for (const auto& line : summary_lines) m.modalLines.push_back(safe_text(line));
  m.primaryAction = "next";
  m.primaryLabel = "다음 단계";
  m.secondaryAction = "menu";
  m.secondaryLabel = "메인으로";
  return m;
}

ModalRecord capture_game_complete(const Lines& summary_lines) {
  ModalRecord m;
  m.modalKicker = "COMPLETE";
  m.modalTitle = "모든 단계를 마쳤습니다";
  m.modalBody = "메인으로 돌아가면 다시 처음부터 시작할 수 있습니다.";
  for (const auto& line : summary_lines) m.modalLines.push_back(safe_text(line));
  // No secondary button: its action and label stay empty and reach the page as empty strings.
  m.primaryAction = "menu";
  m.primaryLabel = "메인으로";
  return m;
}

ModalRecord capture_license() {
  ModalRecord m;
  m.modalKicker = "GUIDE";
  m.modalTitle = "게임 안내";
  m.modalBody = "메인으로 돌아가기 버튼이나 Esc 키로 빠져나올 수 있습니다.";
  m.primaryAction = "menu";
  m.primaryLabel = "메인으로";
  return m;
}

void WebDomOverlay::CapturingScreens::draw_license(int /*scroll_offset*/) {
  // Each dialog screen overwrites capture_.modal, so if several draw in one frame the last one
  // drawn is sent.
  capture_.modal = capture_license();
}

// The colour is dropped: the page tells right from wrong by the text.
void WebDomOverlay::CapturingScreens::draw_feedback(const std::string& text, Color /*color*/) {
  capture_.toast = safe_text(text);
}

void WebDomOverlay::CapturingScreens::draw_level_complete(const Lines& summary_lines,
                                                          bool is_last_level) {
  capture_.modal = capture_level_complete(summary_lines, is_last_level);
}

void WebDomOverlay::CapturingScreens::draw_game_complete(const Lines& summary_lines) {
  capture_.modal = capture_game_complete(summary_lines);
}

void WebDomOverlay::CapturingScreens::draw_top_bar(const Lines& left_lines,
                                                   const std::optional<std::string>& center_line,
                                                   const std::optional<Lines>& right_lines) {
  // A missing centre line becomes empty text and missing right lines an empty list, so the record
  // always has all three parts.
  capture_.hud = HeadsUpRecord{left_lines, safe_text(center_line), right_lines.value_or(Lines{})};
}

// ---- payload ----

JsonValue content_block_json(const WebContentBlock& block) {
  // The five geometry and text keys come first, then the block's extra members in their stored
  // order, which keeps the text the same between frames.
  JsonObject o{
      {"x", block.x}, {"y", block.y}, {"w", block.w}, {"h", block.h}, {"text", block.text}};
  for (const auto& [name, value] : block.extra) o.emplace_back(name, block_value(value));
  return o;
}

JsonValue build_payload(const ChoiceGame& game, const OverlayCapture& capture) {
  const GameState state = game.state();
  // Active is any state other than the menu and the three dialog states. Only active frames send
  // content blocks, the toast and hudVisible true.
  const bool active = state != GameState::MENU && !is_dialog_state(state);

  std::optional<ModalRecord> modal = capture.modal;
  // A dialog state whose screen was not drawn this frame still gets its dialog, built with no
  // summary lines. For example, LICENSE with an empty capture yields modalVisible true and
  // blockPointer true.
  if (!modal) {
    if (state == GameState::LICENSE) modal = capture_license();
    if (state == GameState::GAME_COMPLETE) modal = capture_game_complete({});
    if (state == GameState::LEVEL_COMPLETE) modal = capture_level_complete({}, false);
  }
  const HeadsUpRecord hud = capture.hud.value_or(HeadsUpRecord{});

  JsonArray blocks;
  if (active) {
    for (const auto& block : game.build_web_content_blocks()) {
      blocks.push_back(content_block_json(block));
    }
  }

  // Used when there is no modal, so each modal key is still present, with empty text.
  const ModalRecord empty;
  const ModalRecord& m = modal ? *modal : empty;
  return JsonObject{
      {"menuVisible", state == GameState::MENU},
      {"hudVisible", active},
      {"modalVisible", modal.has_value()},
      {"blockPointer", state == GameState::MENU || modal.has_value()},
      {"leftLines", text_array(hud.left_lines)},
      {"rightLines", text_array(hud.right_lines)},
      {"centerLine", safe_text(hud.center_line)},
      {"contentBlocks", std::move(blocks)},
      {"toastText", active ? safe_text(capture.toast) : std::string()},
      {"modalKicker", m.modalKicker},
      {"modalTitle", m.modalTitle},
      {"modalBody", m.modalBody},
      {"modalLines", text_array(m.modalLines)},
      {"primaryAction", m.primaryAction},
      {"primaryLabel", m.primaryLabel},
      {"secondaryAction", m.secondaryAction},
      {"secondaryLabel", m.secondaryLabel},
  };
}

// ---- the presenter ----

// The overlay is attached only to a game that runs as the browser build.
WebDomOverlay::WebDomOverlay(std::shared_ptr<PageUi> page) : bridge_(true, std::move(page)) {}

void WebDomOverlay::before_update(ChoiceGame& game) {
  // Taken before the update, so an honoured word moves the game within the same frame. Only one
  // value is taken per frame, so two pending words take two frames.
  const std::optional<std::string> action = bridge_.consume_action();
  took_page_value_ = action.has_value();
  handle_action(game, action, bridge_);
}

// Clearing here drops the toast, modal and top bar of the previous frame, so a screen not drawn
// this frame does not linger in the payload.
void WebDomOverlay::before_draw(const ChoiceGame& /*game*/) { capture_ = OverlayCapture{}; }

void WebDomOverlay::after_draw(const ChoiceGame& game) {
  // Equal frames encode to equal text, which the bridge compares to skip sending unchanged frames.
  bridge_.sync(build_payload(game, capture_));
}

WebDomOverlay* apply_web_dom_overlay(ChoiceGame& game, std::shared_ptr<PageUi> page) {
  if (!game.is_web()) return nullptr;
  auto overlay = std::make_unique<WebDomOverlay>(std::move(page));
  // The game takes ownership; the returned pointer stays valid only while the game keeps this
  // presenter.
  WebDomOverlay* installed = overlay.get();
  game.attach_presenter(std::move(overlay));
  return installed;
}

}  // namespace nuriham
