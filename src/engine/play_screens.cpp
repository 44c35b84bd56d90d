// Drawing of each frame: the study and question screens, and which renderer
// screen each state shows.
#include <cstdio>

#include "engine/choice_engine.h"
#include "render/keyboard_nav.h"

namespace nuriham {

BlockValue _css_color(const BlockValue& value) {
  if (const auto* c = std::get_if<Color>(&value)) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c->r, c->g, c->b);
    return std::string(buf);
  }
  return value;
}

namespace {

void fill(SDL_Surface* s, const Rect& r, Color c) {
  SDL_Rect rr{r.x, r.y, r.width, r.height};
  SDL_FillRect(s, &rr, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

void blit_centered(SDL_Surface* s, const Font& font, const std::string& text, const Rect& r,
                   Color c) {
  auto img = font.render(text, c);
  if (!img) return;
  SDL_Rect dst{r.centerx() - img->w / 2, r.centery() - img->h / 2, img->w, img->h};
  SDL_BlitSurface(img.get(), nullptr, s, &dst);
}

}  // namespace

void ChoiceGame::draw() {
  _reset_web_content_blocks();
  SDL_Surface* s = screen();
  if (s == nullptr) return;
  const Color bg = COLORS.BACKGROUND;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, bg.r, bg.g, bg.b));
  switch (state) {
    case GameState::MENU: ui_renderer->draw_menu(); break;
    case GameState::PLAYING:
    case GameState::FEEDBACK:
      _draw_gameplay();
      if (feedback_timer > 0) ui_renderer->draw_feedback(feedback_text, feedback_color);
      break;
    case GameState::LEVEL_COMPLETE: ui_renderer->draw_level_complete(summary_lines, false); break;
    case GameState::GAME_COMPLETE:
      ui_renderer->draw_game_complete({"전체 점수 " + std::to_string(total_score) + " / " +
                                       std::to_string(total_trials)});
      break;
    case GameState::LICENSE: ui_renderer->draw_license(license_scroll_offset); break;
  }
  SDL_UpdateWindowSurface(window_.get());
}

void ChoiceGame::_draw_gameplay() {
  if (level_study_active()) {
    _draw_study_screen();
    return;
  }
  const ChoiceTrial& trial = level_manager->get_current_trial();
  SDL_Surface* s = screen();
  fill(s, board_rect, COLORS.WHITE);
  _draw_center_text(prompt_rect, trial.prompt, ui_renderer->font_medium,
                    settings.FONT_SIZE_MEDIUM);
  for (std::size_t i = 0; i < option_rects.size(); ++i) {
    fill(s, option_rects[i], COLORS.PANEL_BORDER);
    fill(s, option_rects[i].inflate(-6, -6), COLORS.WHITE);
    if (i < trial.options.size()) {
      blit_centered(s, ui_renderer->font_medium, trial.options[i], option_rects[i], COLORS.BLACK);
    }
  }
  if (!option_rects.empty()) {
    const Rect ring = option_rects[keyboard_focus_index].inflate(12, 12);
    fill(s, Rect{ring.x, ring.y, ring.width, 4}, COLORS.ACCENT);
    fill(s, Rect{ring.x, ring.bottom() - 4, ring.width, 4}, COLORS.ACCENT);
  }
}

void ChoiceGame::_draw_study_screen() {
  const ChoiceStudyScreen& screen_data = study_screens[study_index];
  SDL_Surface* s = screen();
  const Rect board{board_rect.x, board_rect.y, board_rect.width,
                   settings.SCREEN_HEIGHT - board_rect.y - 110};
  fill(s, board, COLORS.WHITE);
  int y = board.y + 26;
  const int step = settings.FONT_SIZE_MEDIUM * 16 / 10 + 4;
  _draw_center_text(Rect{board.x + 24, y, board.width - 48, step}, screen_data.title,
                    ui_renderer->font_medium, settings.FONT_SIZE_MEDIUM);
  y += step + 10;
  for (const auto& line : screen_data.lines) {
    _draw_center_text(Rect{board.x + 30, y, board.width - 60, step}, line,
                      ui_renderer->font_medium, settings.FONT_SIZE_MEDIUM);
    y += step;
  }
}

void ChoiceGame::_draw_center_text(const Rect& rect, const std::string& text, const Font& font,
                                   int font_size, int weight) {
  if (is_web) {
    _add_web_content_block(rect, text,
                           {{"fontSize", font_size},
                            {"fontWeight", weight},
                            {"color", COLORS.BLACK},
                            {"paddingX", 16},
                            {"paddingY", 10},
                            {"lineHeight", 1.25}});
    return;
  }
  blit_centered(screen(), font, text, rect, COLORS.BLACK);
}

void ChoiceGame::_reset_web_content_blocks() { _web_content_blocks.clear(); }

void ChoiceGame::_add_web_content_block(const Rect& rect, const std::string& text,
                                        std::vector<BlockField> extra) {
  if (!is_web || text.empty()) return;
  WebContentBlock block{rect.x, rect.y, rect.width, rect.height, text, {}};
  for (auto& [name, value] : extra) {
    if (name == "color" || name == "bgColor" || name == "borderColor") value = _css_color(value);
    block.extra.emplace_back(std::move(name), std::move(value));
  }
  _web_content_blocks.push_back(std::move(block));
}

std::vector<WebContentBlock> ChoiceGame::_build_web_content_blocks() const {
  return _web_content_blocks;
}

const Font& ChoiceGame::study_font(int size) {
  auto it = study_fonts_.find(size);
  if (it == study_fonts_.end()) it = study_fonts_.emplace(size, load_ui_font(size)).first;
  return it->second;
}

}  // namespace nuriham
