#include "web/web_dom_overlay.h"

#include <utility>
#include <variant>

namespace nuriham {

namespace {

JsonArray text_array(const Lines& lines) {
  JsonArray out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.emplace_back(_safe_text(line));
  return out;
}

JsonValue block_value(const BlockValue& value) {
  const BlockValue v = _css_color(value);
  if (const auto* i = std::get_if<int>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return nullptr;  // unreachable: colours were turned into text above
}

bool is_dialog_state(GameState s) {
  return s == GameState::LEVEL_COMPLETE || s == GameState::GAME_COMPLETE || s == GameState::LICENSE;
}

}  // namespace

std::string _safe_text(const std::optional<std::string>& value) { return value.value_or(""); }

// ---- page actions ----

void _reset_start_fields(ChoiceGame& game) {
  game.total_score = 0;
  game.total_trials = 0;
  game.license_scroll_offset = 0;
  game.summary_lines.clear();
  game.feedback_text.clear();
  game.feedback_timer = 0;
}

void _go_menu(ChoiceGame& game) {
  if (game.state != GameState::MENU && game.state != GameState::GAME_COMPLETE) {
    try {
      game._finish_session("stopped");
    } catch (...) {
      // The way back to the menu does not depend on the log being written.
    }
  }
  game.license_scroll_offset = 0;
  game.feedback_text.clear();
  game.feedback_timer = 0;
  game.summary_lines.clear();
  game.state = GameState::MENU;
}

void _advance_level(ChoiceGame& game) {
  game.level_manager->next_level();
  game.start_level(game.level_manager->current_level());
}

void _handle_action(ChoiceGame& game, const std::optional<std::string>& action,
                    BrowserOverlayBridge& bridge) {
  if (!action || action->empty()) return;
  const GameState state = game.state;
  if (*action == "start" && state == GameState::MENU) {
    _reset_start_fields(game);
    game.start_level(0);
    bridge.focus();
  } else if (*action == "next" && state == GameState::LEVEL_COMPLETE) {
    _advance_level(game);
    bridge.focus();
  } else if (*action == "menu" && is_dialog_state(state)) {
    _go_menu(game);
    bridge.focus();
  }
}

// ---- capture ----

ModalRecord _capture_level_complete(const Lines& summary_lines, bool /*is_last_level*/) {
  ModalRecord m;
  m.modalKicker = "ROUND CLEAR";
  m.modalTitle = "단계를 마쳤습니다";
  m.modalBody = "다음 단계 버튼이나 스페이스바로 계속 진행할 수 있습니다.";
  for (const auto& line : summary_lines) m.modalLines.push_back(_safe_text(line));
  m.primaryAction = "next";
  m.primaryLabel = "다음 단계";
  m.secondaryAction = "menu";
  m.secondaryLabel = "메인으로";
  return m;
}

ModalRecord _capture_game_complete(const Lines& summary_lines) {
  ModalRecord m;
  m.modalKicker = "COMPLETE";
  m.modalTitle = "모든 단계를 마쳤습니다";
  m.modalBody = "메인으로 돌아가면 다시 처음부터 시작할 수 있습니다.";
  for (const auto& line : summary_lines) m.modalLines.push_back(_safe_text(line));
  m.primaryAction = "menu";
  m.primaryLabel = "메인으로";
  return m;
}

ModalRecord _capture_license() {
  ModalRecord m;
  m.modalKicker = "GUIDE";
  m.modalTitle = "게임 안내";
  m.modalBody = "메인으로 돌아가기 버튼이나 Esc 키로 빠져나올 수 있습니다.";
  m.primaryAction = "menu";
  m.primaryLabel = "메인으로";
  return m;
}

// ---- payload ----

JsonValue _content_block_json(const WebContentBlock& block) {
  JsonObject o{
      {"x", block.x}, {"y", block.y}, {"w", block.w}, {"h", block.h}, {"text", block.text}};
  for (const auto& [name, value] : block.extra) o.emplace_back(name, block_value(value));
  return o;
}

JsonValue _build_payload(ChoiceGame& game) {
  static const OverlayCapture no_capture;
  const OverlayCapture& capture =
      game.web_overlay ? game.web_overlay->_halvo_overlay_capture : no_capture;
  const GameState state = game.state;
  const bool active = state != GameState::MENU && !is_dialog_state(state);

  std::optional<ModalRecord> modal = capture.modal;
  if (!modal) {
    if (state == GameState::LICENSE) modal = _capture_license();
    if (state == GameState::GAME_COMPLETE) modal = _capture_game_complete({});
    if (state == GameState::LEVEL_COMPLETE) modal = _capture_level_complete({}, false);
  }
  const HeadsUpRecord hud = capture.hud.value_or(HeadsUpRecord{});

  JsonArray blocks;
  if (active) {
    try {
      for (const auto& block : game._build_web_content_blocks()) {
        blocks.push_back(_content_block_json(block));
      }
    } catch (...) {
      blocks.clear();
    }
  }

  const ModalRecord empty;
  const ModalRecord& m = modal ? *modal : empty;
  return JsonObject{
      {"menuVisible", state == GameState::MENU},
      {"hudVisible", active},
      {"modalVisible", modal.has_value()},
      {"blockPointer", state == GameState::MENU || modal.has_value()},
      {"leftLines", text_array(hud.left_lines)},
      {"rightLines", text_array(hud.right_lines)},
      {"centerLine", _safe_text(hud.center_line)},
      {"contentBlocks", std::move(blocks)},
      {"toastText", active ? _safe_text(capture.toast) : std::string()},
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

// ---- installation ----

ChoiceGame& apply_web_dom_overlay(ChoiceGame& game, std::string_view /*bundle*/,
                                  std::shared_ptr<PageUi> page) {
  if (!game.is_web || game.web_overlay) return game;
  auto overlay = std::make_shared<WebDomOverlay>(game.is_web, std::move(page));
  WebDomOverlay* o = overlay.get();
  OverlayCapture* capture = &o->_halvo_overlay_capture;
  game.web_overlay = std::move(overlay);

  if (game.ui_renderer) {
    UIRenderer::Operations& ops = game.ui_renderer->ops;
    ops.draw_menu = _noop;
    ops.draw_license = [capture](int) { capture->modal = _capture_license(); };
    ops.draw_feedback = [capture](const std::string& text, Color) {
      capture->toast = _safe_text(text);
    };
    ops.draw_level_complete = [capture](const Lines& lines, bool is_last_level) {
      capture->modal = _capture_level_complete(lines, is_last_level);
    };
    ops.draw_game_complete = [capture](const Lines& lines) {
      capture->modal = _capture_game_complete(lines);
    };
    ops.draw_top_bar = [capture](const Lines& left, const std::optional<std::string>& center,
                                 const std::optional<Lines>& right) {
      capture->hud = HeadsUpRecord{left, _safe_text(center), right.value_or(Lines{})};
    };
  }

  o->original = game.ops;
  ChoiceGame* g = &game;
  game.ops.update = [g, o] {
    _handle_action(*g, o->bridge.consume_action(), o->bridge);
    o->original.update();
  };
  game.ops.draw = [g, o] {
    o->_halvo_overlay_capture = OverlayCapture{};
    try {
      g->_reset_web_content_blocks();
    } catch (...) {
    }
    o->original.draw();
    o->bridge.sync(_build_payload(*g));
  };
  return game;
}

}  // namespace nuriham
