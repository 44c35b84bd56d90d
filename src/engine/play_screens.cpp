// Drawing of each frame: which screen each state shows, and the study and
// question screens that the engine draws itself.
#include "engine/play_screens.h"

#include <algorithm>
#include <cstdio>

#include "engine/choice_engine.h"
#include "render/icons.h"
#include "render/keyboard_nav.h"
#include "render/surface_draw.h"
#include "render/widgets.h"

namespace nuriham {

// Only a Color is rewritten: {255, 128, 0} prints as "#ff8000", and the 8-byte buffer holds "#",
// six digits and the terminator; every other value is returned as given.
BlockValue css_color(const BlockValue& value) {
  if (const auto* c = std::get_if<Color>(&value)) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c->r, c->g, c->b);
    return std::string(buf);
  }
  return value;
}

StudyLineLayout study_line_layout(const Settings& settings, int board_height, bool has_title,
                                  std::optional<int> icon_height, int line_count) {
  StudyLineLayout out;
  out.text_line = static_cast<int>(settings.FONT_SIZE_MEDIUM * 1.6);
  out.hint_height = static_cast<int>(settings.FONT_SIZE_SMALL * 1.8);
  // A fixed 52 pixels are used whatever the content; a title adds its row, and an icon adds its
  // height plus the 14-pixel gap that draw_study_screen leaves under it.
  int used = 52;
  if (has_title) used += out.text_line;
  if (icon_height) used += *icon_height + 14;
  out.room = board_height - used;
  out.line_size = settings.FONT_SIZE_MEDIUM;
  out.line_step = out.text_line + 4;
  // Worked case with medium 30 and small 20: text_line 48, used 52 + 48 + 200 (icon) + 14 = 314,
  // so a 500-pixel board leaves room 186; five lines at step 52 need 260, so step becomes max(25,
  // 186 / 5 = 37) = 37 and size max(20, 24) = 24.
  if (line_count > 0 && out.line_step * line_count > out.room) {
    out.line_step = std::max(static_cast<int>(settings.FONT_SIZE_SMALL * 1.25),
                             floor_div(out.room, std::max(1, line_count)));
    // step / 1.5, truncated, is 2 * step / 3 for the non-negative steps here.
    out.line_size = std::max(settings.FONT_SIZE_SMALL, out.line_step * 2 / 3);
  }
  return out;
}

namespace {

// The study board: the question board's column, down to 110 pixels above the
// bottom of the screen.
Rect study_board(const ChoiceGame& g) {
  const Rect& b = g.board_rect();
  // The hint row is drawn 16 pixels under this board, inside the 110-pixel strip kept free here.
  return Rect{b.left(), b.top(), b.width, g.settings().SCREEN_HEIGHT - b.top() - 110};
}

// Parts of the frame that the engine's own panels paint opaquely whatever
// lies beneath: the inside of the board and of the answer buttons, less their
// rounded rims. Clearing them first would only be overwritten.
std::vector<Rect> opaque_panel_areas(const ChoiceGame& g) {
  // Must match what draw_gameplay paints: an area listed here but no longer painted keeps no
  // background fill, since the fill skips it.
  std::vector<Rect> areas;
  if (g.state() != GameState::PLAYING && g.state() != GameState::FEEDBACK) return areas;
  auto add = [&](const Rect& panel, int radius) {
    // Shrinking by twice the corner radius keeps the rounded rims out of the skipped area, so the
    // background still shows at the corners; panels too small for that add nothing.
    const Rect inside = panel.inflate(-2 * radius, -2 * radius);
    if (inside.width > 0 && inside.height > 0) areas.push_back(inside);
  };
  if (g.level_study_active()) {
    add(study_board(g), 24);
    return areas;
  }
  add(g.board_rect(), 24);
  // In the study phase the answer buttons are not drawn, so their areas must be filled with the
  // background.
  if (!g.study_phase()) {
    for (const Rect& r : g.option_rects()) add(r, 18);
  }
  return areas;
}

void image_centered(Frame& f, const SharedSurface& image, int cx, int cy) {
  // The image's own width and height set the rectangle, so the picture's centre lands on (cx, cy).
  const Rect at = Rect::centered_at(cx, cy, image->w, image->h);
  f.image(image, at.x, at.y);
}

}  // namespace

Screens& ChoiceGame::screens() {
  // A presenter's screens take over only when it returns non-null; otherwise the game's renderer
  // draws every shared screen.
  if (presenter_) {
    if (Screens* own = presenter_->screens()) return *own;
  }
  return *ui_renderer_;
}

template <class Draw>
void ChoiceGame::page_text(const Rect& rect, const std::string& text, std::vector<BlockField> style,
                           Draw draw) {
  Frame& f = canvas_->frame();
  // Empty text is drawn without a page block, so the page never receives an empty content block.
  if (text.empty()) {
    draw();
    return;
  }
  // Everything draw() paints between begin and end belongs to this text block;
  // build_web_content_blocks later reads these blocks from the shown frame.
  f.begin_page_text(TextBlock{rect, text, std::move(style)});
  draw();
  f.end_page_text();
}

void ChoiceGame::draw() {
  // Order matters: the presenter may drive the game before the frame is cleared, and after_draw
  // only runs once the finished frame has been presented.
  if (presenter_) presenter_->before_draw(*this);
  Frame& f = canvas_->frame();
  f.clear();
  draw_frame(f);
  canvas_->present();
  if (presenter_) presenter_->after_draw(*this);
}

void ChoiceGame::draw_frame(Frame& f) {
  // One background fill for the whole frame, skipping the panel insides that the play screens then
  // paint over.
  f.fill(f.bounds(), COLORS.BACKGROUND, opaque_panel_areas(*this));
  switch (state_) {
    case GameState::MENU:
      screens().draw_menu();
      break;
    case GameState::PLAYING:
    case GameState::FEEDBACK:
      draw_gameplay();
      // The feedback overlay depends only on the timer, so it can still show in PLAYING while the
      // countdown runs.
      if (feedback_timer_ > 0) screens().draw_feedback(feedback_text_, feedback_color_);
      break;
    case GameState::LEVEL_COMPLETE:
      // Never the last level's: after it comes the final summary.
      screens().draw_level_complete(summary_lines_, false);
      break;
    case GameState::GAME_COMPLETE:
      // The only line is the total score over the total number of questions asked.
      screens().draw_game_complete(
          {"전체 점수 " + std::to_string(total_score_) + " / " + std::to_string(total_trials_)});
      break;
    case GameState::LICENSE:
      screens().draw_license(license_scroll_offset_);
      break;
  }
}

void ChoiceGame::draw_gameplay() {
  // While a level's study screens are up, they replace the whole question screen.
  if (level_study_active()) {
    draw_study_screen();
    return;
  }
  const ChoiceTrial& trial = level_manager_->get_current_trial();
  const LevelInfo info = level_manager_->get_level_info();
  const LanguageManager& lang = language_manager_;
  const int M = settings().FONT_SIZE_MEDIUM;
  const int S = settings().FONT_SIZE_SMALL;
  screens().draw_top_bar({lang.get_text("level") + " " + std::to_string(info.level),
                          lang.get_text("question") + " " + std::to_string(info.question) + " / " +
                              std::to_string(info.total_questions)},
                         lang.get_text(study_phase_ ? "study_now" : "pick_answer"),
                         Screens::Lines{lang.get_text("score") + " " + std::to_string(info.score)});

  Frame& f = canvas_->frame();
  TextCache* cache = &ui_renderer_->text_cache;
  const Font& font_medium = ui_renderer_->font_medium;
  draw_panel(f, board_rect_, COLORS.WHITE, COLORS.PANEL_BORDER, 24, 2);

  std::optional<SharedSurface> picture;
  if (!trial.image.empty()) {
    // The picture is at most 300 pixels and always 24 pixels shorter than the board.
    picture = load_icon(trial.image, std::min(300, board_rect_.height - 24));
  }
  if (picture) {
    image_centered(f, *picture, board_rect_.centerx(), board_rect_.centery());
  } else {
    // Also the fallback of a picture that cannot be loaded: the prompt as
    // text (in the browser build as a content block, so it is not lost).
    draw_center_text(prompt_rect_, trial.prompt, font_medium, M);
  }

  // Study phase: the trial's study text sits in a box under the board with a continue hint below;
  // returning before the buttons keeps the screen in step with opaque_panel_areas.
  if (study_phase_) {
    const Rect study_box{board_rect_.left(), board_rect_.bottom() + 26, board_rect_.width,
                         static_cast<int>(M * 2.2)};
    draw_panel(f, study_box, COLORS.SOFT_BLUE, COLORS.PANEL_BORDER, 18, 2);
    draw_center_text(study_box, trial.study_text, font_medium, M);
    const Rect hint{board_rect_.left(), study_box.bottom() + 18, board_rect_.width,
                    static_cast<int>(S * 1.8)};
    draw_center_text(hint, lang.get_text("study_continue"), ui_renderer_->font_small, S, 700);
    return;  // answers wait until the study text is dismissed
  }

  // Picture answers apply only with a non-empty image list; buttons past the end of that list are
  // drawn as empty panels.
  const bool pictures = trial.option_images && !trial.option_images->empty();
  for (std::size_t i = 0; i < option_rects_.size(); ++i) {
    const Rect& rect = option_rects_[i];
    if (pictures) {
      draw_panel(f, rect, COLORS.WHITE, COLORS.PANEL_BORDER, 18, 3);
      if (i < trial.option_images->size()) {
        const int size = std::min(rect.width, rect.height) - 16;
        if (const auto icon = load_icon((*trial.option_images)[i], size)) {
          image_centered(f, *icon, rect.centerx(), rect.centery());
        }
      }
      continue;
    }
    // A button with no matching option gets an empty label, which page_text draws without a page
    // block.
    const std::string& option = i < trial.options.size() ? trial.options[i] : std::string();
    // On the page the label is a content block over the button.
    draw_panel(f, rect, COLORS.WHITE, COLORS.PANEL_BORDER, 18, 3);
    page_text(rect, option,
              {{"fontSize", M},
               {"fontWeight", 800},
               {"color", COLORS.BLACK},
               {"paddingX", 14},
               {"paddingY", 8},
               {"lineHeight", 1.15}},
              [&] { draw_button_label(f, rect, option, font_medium, COLORS.BLACK, cache); });
  }
  // The focus ring is drawn only for an index inside the current buttons; -1 or an index left over
  // from a longer list draws none.
  if (keyboard_focus_index_ >= 0 &&
      keyboard_focus_index_ < static_cast<int>(option_rects_.size())) {
    draw_rect_focus(f, option_rects_[static_cast<std::size_t>(keyboard_focus_index_)],
                    COLORS.ACCENT);
  }
}

void ChoiceGame::draw_study_screen() {
  // No bounds check: draw_gameplay calls this only while level_study_active(), and study_index_ is
  // used as given.
  const ChoiceStudyScreen& study = study_screens_[static_cast<std::size_t>(study_index_)];
  const LevelInfo info = level_manager_->get_level_info();
  const LanguageManager& lang = language_manager_;
  screens().draw_top_bar({lang.get_text("level") + " " + std::to_string(info.level)},
                         lang.get_text("study_now"),
                         Screens::Lines{std::to_string(study_index_ + 1) + " / " +
                                        std::to_string(study_screens_.size())});

  Frame& f = canvas_->frame();
  const Rect board = study_board(*this);
  draw_panel(f, board, COLORS.WHITE, COLORS.PANEL_BORDER, 24, 2);

  std::optional<SharedSurface> icon;
  if (!study.image.empty()) icon = load_icon(study.image, 260);
  // The layout takes the icon's loaded height, not the 260 it was asked for, so a smaller image
  // leaves more room for lines.
  const StudyLineLayout layout = study_line_layout(
      settings(), board.height, !study.title.empty(),
      icon ? std::optional<int>((*icon)->h) : std::nullopt, static_cast<int>(study.lines.size()));
  const Font& line_font = study_font(layout.line_size);

  // Top-down placement: 26 pixels of padding, the title row and a 10-pixel gap, the icon and a
  // 14-pixel gap, then one line_step for each line.
  int y = board.top() + 26;
  if (!study.title.empty()) {
    const Rect title{board.left() + 24, y, board.width - 48, layout.text_line};
    draw_center_text(title, study.title, ui_renderer_->font_medium, settings().FONT_SIZE_MEDIUM);
    y = title.bottom() + 10;
  }
  if (icon) {
    const Rect at = Rect::midtop_at(board.centerx(), y, (*icon)->w, (*icon)->h);
    f.image(*icon, at.x, at.y);
    y = at.bottom() + 14;
  }
  for (const std::string& line : study.lines) {
    draw_center_text(Rect{board.left() + 30, y, board.width - 60, layout.line_step}, line,
                     line_font, layout.line_size);
    y += layout.line_step;
  }
  // The hint is measured from the board's bottom, not from the last line, so it stays put however
  // many lines there are.
  const Rect hint{board.left(), board.bottom() + 16, board.width, layout.hint_height};
  draw_center_text(hint, lang.get_text("study_continue"), ui_renderer_->font_small,
                   settings().FONT_SIZE_SMALL, 700);
}

// The play screens' one text: wrapped text, which the page shows as a
// content block in the browser build.
void ChoiceGame::draw_center_text(const Rect& rect, const std::string& text, const Font& font,
                                  int font_size, int weight) {
  // The style fields go to the page's content block; the canvas path wraps the same text centred
  // with 8 pixels of line spacing, so both keep the same rectangle.
  page_text(rect, text,
            {{"fontSize", font_size},
             {"fontWeight", weight},
             {"color", COLORS.BLACK},
             {"paddingX", 16},
             {"paddingY", 10},
             {"lineHeight", 1.25}},
            [&] {
              draw_wrapped_text(canvas_->frame(), text, font, COLORS.BLACK, rect, 8, "center",
                                &ui_renderer_->text_cache);
            });
}

std::vector<WebContentBlock> ChoiceGame::build_web_content_blocks() const {
  std::vector<WebContentBlock> blocks;
  // Only the browser layout puts texts on the page; the desktop gets an empty list.
  if (!presentation_.texts_on_page) return blocks;
  for (const TextBlock& t : canvas_->shown().text_blocks()) {
    WebContentBlock block{t.rect.x, t.rect.y, t.rect.width, t.rect.height, t.text, {}};
    for (const auto& [name, value] : t.fields) {
      // Only these three field names are colour fields; their Color values become "#rrggbb" text
      // for the page, and every other field passes through unchanged.
      const bool colour = name == "color" || name == "bgColor" || name == "borderColor";
      block.extra.emplace_back(name, colour ? css_color(value) : value);
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

const Font& ChoiceGame::study_font(int size) {
  // Each type size is loaded once and kept in study_fonts_, since the layout can ask for a
  // different size on every screen.
  auto it = study_fonts_.find(size);
  if (it == study_fonts_.end()) it = study_fonts_.emplace(size, load_ui_font(size)).first;
  return it->second;
}

}  // namespace nuriham
