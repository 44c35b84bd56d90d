// What the engine draws for each state, the study and question screens'
// layout (as pixels on the window surface, and as content blocks in the
// browser build), and the icon loader.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/play_screens.h"
#include "render/ui.h"
#include "support/engine_seam.h"
#include "support/game_fixture.h"
#include "support/pixels.h"
#include "support/recording_screens.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

// ---- study screen line rule ----

struct StudyRuleCase {
  ScreenSize size;
  int lines;
  int step;
  int type_size;
};

TEST(StudyLineRule, StepAndTypeShrinkOnlyWhenTheLinesDoNotFit) {
  const std::vector<StudyRuleCase> cases{
      {{1440, 900}, 3, 82, 49}, {{1440, 900}, 5, 82, 49}, {{1440, 900}, 6, 82, 49},
      {{1440, 900}, 7, 75, 50},  // above the medium size 49
      {{1440, 900}, 8, 66, 44}, {{1100, 740}, 5, 68, 40}, {{1100, 740}, 6, 64, 42},
      {{1100, 740}, 7, 54, 36}, {{1100, 740}, 8, 48, 32},
  };
  for (const StudyRuleCase& c : cases) {
    const Settings s = settings_for_screen(c.size);
    const int board_height = c.size.height - 130 - 110;
    const StudyLineLayout layout = study_line_layout(s, board_height, true, std::nullopt, c.lines);
    EXPECT_EQ(layout.room, c.size.height == 900 ? 530 : 384);
    EXPECT_EQ(layout.line_step, c.step) << c.size.height << " high, " << c.lines << " lines";
    EXPECT_EQ(layout.line_size, c.type_size) << c.size.height << " high, " << c.lines << " lines";
  }
  // An icon takes its height and 14 pixels more from the room.
  const Settings s = settings_for_screen({1440, 900});
  EXPECT_EQ(study_line_layout(s, 660, true, 100, 3).room, 530 - 114);
  EXPECT_EQ(study_line_layout(s, 660, false, std::nullopt, 0).room, 608);
}

// ---- a level manager with a study text (this game's trials have none) ----

class ScriptedLevels : public LevelManagerContract {
 public:
  explicit ScriptedLevels(ChoiceTrial trial, std::vector<ChoiceStudyScreen> screens = {})
      : trial_(std::move(trial)), screens_(std::move(screens)) {}
  void start_level(int) override {}
  std::vector<ChoiceStudyScreen> study_screens() const override { return screens_; }
  const ChoiceTrial& get_current_trial() const override { return trial_; }
  bool check_answer(int i) override { return i == trial_.correct_index; }
  bool next_trial() override { return false; }
  LevelInfo get_level_info() const override { return {1, 1, 1, 0}; }
  bool is_last_level() const override { return false; }
  void next_level() override {}
  int current_level() const override { return 0; }

 private:
  ChoiceTrial trial_;
  std::vector<ChoiceStudyScreen> screens_;
};

ChoiceTrial trial_with(std::string study_text = "", std::string image = "") {
  ChoiceTrial t;
  t.options = {"사과", "배추", "두부", "계란"};
  t.prompt = "목록에 있던 것은?";
  t.correct_index = 2;
  t.study_text = std::move(study_text);
  t.image = std::move(image);
  return t;
}

// ---- fixture ----

// Each test's game, with the screens it asks for recorded as the renderer
// draws them.
class PlayScreens : public ::testing::Test {
 protected:
  void start(bool web = false, ScreenSize size = {1440, 900}) {
    game_.reset();  // one game at a time
    attach(std::make_unique<Game>(options(web, size), RandomEngine(11)));
  }
  // A game of the engine alone, with this game's constants and scripted levels.
  void start_scripted(ChoiceTrial trial, std::vector<ChoiceStudyScreen> screens = {},
                      bool web = false, ScreenSize size = {1440, 900}) {
    game_.reset();
    attach(std::make_unique<ChoiceGame>(
        Game::CONSTANTS, std::make_unique<ScriptedLevels>(std::move(trial), std::move(screens)),
        options(web, size)));
  }
  EngineOptions options(bool web, ScreenSize size) {
    EngineOptions o = test_options(dir_.path(), size);
    o.is_web = web;
    return o;
  }
  void attach(std::unique_ptr<ChoiceGame> game) {
    game_ = std::move(game);
    rec_ = std::make_unique<RecordingScreens>(&game_->ui_renderer());
    record_screens(*game_, *rec_);
  }
  ChoiceGame& g() { return *game_; }
  SDL_Surface* s() { return g().screen(); }
  // One frame; returns the screens it asked for.
  std::vector<std::string> frame() {
    rec_->calls.clear();
    g().step();
    return rec_->calls;
  }
  void to_question() {
    push_key(SDLK_SPACE);  // menu: new game, study screen
    frame();
    push_key(SDLK_SPACE);  // past the study screen
    frame();
    ASSERT_EQ(g().state(), GameState::PLAYING);
    ASSERT_FALSE(g().level_study_active());
  }
  std::vector<std::string> block_texts() {
    std::vector<std::string> out;
    for (const auto& b : g().build_web_content_blocks()) out.push_back(b.text);
    return out;
  }
  int count_colour(Color c, Rect region) {
    int n = 0;
    for (int y = region.top(); y < region.bottom(); ++y) {
      for (int x = region.left(); x < region.right(); ++x) n += pixel_at(s(), x, y) == c;
    }
    return n;
  }

  TempDir dir_;
  std::unique_ptr<ChoiceGame> game_;
  std::unique_ptr<RecordingScreens> rec_;
};

using Calls = std::vector<std::string>;
using Lines = Screens::Lines;

TEST_F(PlayScreens, EachStateDrawsItsScreen) {
  start();
  EXPECT_EQ(frame(), Calls{"menu"});
  push_key(SDLK_i);
  EXPECT_EQ(frame(), Calls{"license"});
  EXPECT_EQ(rec_->offset, 0);
  push_wheel(-3);
  frame();
  EXPECT_EQ(rec_->offset, 3);
  push_key(SDLK_ESCAPE);
  EXPECT_EQ(frame(), Calls{"menu"});

  push_key(SDLK_SPACE);
  EXPECT_EQ(frame(), Calls{"top_bar"});  // the study screen
  EXPECT_EQ(rec_->top_left, Lines{"단계 1"});
  EXPECT_EQ(rec_->top_centre, std::string("누리함을 외워 보세요."));
  EXPECT_EQ(rec_->top_right, Lines{"1 / 1"});

  push_key(SDLK_SPACE);
  EXPECT_EQ(frame(), Calls{"top_bar"});  // the question screen
  const LevelInfo info = g().level_manager().get_level_info();
  EXPECT_EQ(rec_->top_left, (Lines{"단계 1", "문항 1 / " + std::to_string(info.total_questions)}));
  EXPECT_EQ(rec_->top_centre, g().language_manager().get_text("pick_answer"));
  EXPECT_EQ(rec_->top_right, Lines{"점수 0"});

  play_level_by_moves(g(), [](int n) { return n == 0; });
  ASSERT_EQ(g().summary_lines(), Lines{"이번 단계 점수 5 / 6"});
  EXPECT_EQ(frame(), Calls{"level_complete"});
  EXPECT_EQ(rec_->summary, g().summary_lines());
  EXPECT_FALSE(rec_->last_level);  // always the "next level" footer

  play_game_by_moves(g());
  ASSERT_EQ(g().state(), GameState::GAME_COMPLETE);
  EXPECT_EQ(frame(), Calls{"game_complete"});
  EXPECT_EQ(rec_->summary, Lines{"전체 점수 180 / 180"});
}

TEST_F(PlayScreens, ToastOnlyWhileTheCountdownRuns) {
  start();
  to_question();
  const int correct = g().level_manager().get_current_trial().correct_index;
  for (int i = 0; i < correct % 2; ++i) push_key(SDLK_RIGHT);
  for (int i = 0; i < correct / 2; ++i) push_key(SDLK_DOWN);
  push_key(SDLK_RETURN);
  int toast_frames = 0;
  for (int i = 0; i < 100; ++i) {
    const Calls calls = frame();
    const bool toast = std::count(calls.begin(), calls.end(), std::string("feedback")) == 1;
    EXPECT_EQ(toast, g().feedback_timer() > 0) << "frame " << i;
    if (toast) {
      ++toast_frames;
      EXPECT_EQ(calls, (Calls{"top_bar", "feedback"}));  // over the question screen
      EXPECT_EQ(rec_->toast, g().language_manager().get_text("correct"));
      EXPECT_EQ(rec_->toast_colour, COLORS.SUCCESS);
    }
  }
  EXPECT_EQ(toast_frames, 71);

  // Escape in the middle of the feedback keeps the countdown; a new game
  // started before it runs out still shows the toast until it does.
  push_key(SDLK_RETURN);
  frame();
  ASSERT_EQ(g().state(), GameState::FEEDBACK);
  push_key(SDLK_ESCAPE);
  EXPECT_EQ(frame(), Calls{"menu"});
  push_key(SDLK_SPACE);
  EXPECT_EQ(frame(), (Calls{"top_bar", "feedback"}));
  EXPECT_EQ(g().state(), GameState::PLAYING);
  while (g().feedback_timer() > 0) frame();
  EXPECT_EQ(frame(), Calls{"top_bar"});
}

TEST_F(PlayScreens, QuestionScreenPixels) {
  start();
  to_question();
  SDL_Surface* surface = s();
  const Rect board = g().board_rect();
  EXPECT_EQ(board, (Rect{160, 130, 1120, 280}));
  EXPECT_EQ(pixel_at(surface, 3, 3), COLORS.BACKGROUND);
  EXPECT_EQ(pixel_at(surface, 1436, 890), COLORS.BACKGROUND);
  // Board: 2-pixel border, white inside.
  EXPECT_EQ(pixel_at(surface, board.centerx(), board.top()), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(surface, board.centerx(), board.top() + 1), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(surface, board.centerx(), board.top() + 2), COLORS.WHITE);
  EXPECT_EQ(pixel_at(surface, board.left(), board.centery()), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(surface, board.left() - 1, board.centery()), COLORS.BACKGROUND);
  // Buttons: 3-pixel border.
  for (const Rect& r : g().option_rects()) {
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(pixel_at(surface, r.left() + k, r.centery()), COLORS.PANEL_BORDER);
    EXPECT_EQ(pixel_at(surface, r.left() + 3, r.centery()), COLORS.WHITE);
  }
  // Focus ring on the first button: 4 pixels of ACCENT, then a 2-pixel gap.
  auto ring_on = [&](const Rect& r) {
    for (int k = 3; k <= 6; ++k) {
      if (pixel_at(surface, r.centerx(), r.top() - k) != COLORS.ACCENT) return false;
      if (pixel_at(surface, r.left() - k, r.centery()) != COLORS.ACCENT) return false;
    }
    return pixel_at(surface, r.centerx(), r.top() - 1) == COLORS.BACKGROUND &&
           pixel_at(surface, r.centerx(), r.top() - 2) == COLORS.BACKGROUND &&
           pixel_at(surface, r.left() - 2, r.centery()) == COLORS.BACKGROUND &&
           pixel_at(surface, r.centerx(), r.top() - 7) == COLORS.BACKGROUND;
  };
  const auto& rects = g().option_rects();
  EXPECT_TRUE(ring_on(rects[0]));
  EXPECT_FALSE(ring_on(rects[1]));
  push_key(SDLK_RIGHT);
  frame();
  EXPECT_FALSE(ring_on(rects[0]));
  EXPECT_TRUE(ring_on(rects[1]));
  // Hangul of the prompt: dark ink, all of it inside the prompt rectangle.
  const auto dark = [](Color c) { return channel_distance(c, COLORS.BLACK) < 50; };
  const InkBox prompt = ink_box(surface, board.inflate(-6, -6), dark);
  ASSERT_TRUE(prompt.any);
  const Rect pr = g().prompt_rect();
  EXPECT_GE(prompt.left, pr.left());
  EXPECT_LE(prompt.right, pr.right());
  EXPECT_GE(prompt.top, pr.top());
  EXPECT_LE(prompt.bottom, pr.bottom());
  EXPECT_GT(prompt.width(), 100);
  // Each label's ink is centred on its button.
  for (const Rect& r : rects) {
    const InkBox label = ink_box(surface, r.inflate(-8, -8), dark);
    ASSERT_TRUE(label.any);
    EXPECT_NEAR((label.left + label.right) / 2, r.centerx(), 4);
  }
}

// Play keeps the focus on a button; drawing copes with an index off them.
TEST_F(PlayScreens, FocusIndexOutsideTheButtonsDrawsNoRing) {
  start();
  to_question();
  ChoiceGameTestSeam::set_keyboard_focus_index(g(), 9);
  frame();
  EXPECT_EQ(count_colour(COLORS.ACCENT, Rect{0, 0, 1440, 900}), 0);
  ChoiceGameTestSeam::set_keyboard_focus_index(g(), 3);
  frame();
  EXPECT_GT(count_colour(COLORS.ACCENT, Rect{0, 0, 1440, 900}), 100);
}

TEST_F(PlayScreens, ToastBorderTakesTheFeedbackColour) {
  start();
  to_question();
  const int wrong = (g().level_manager().get_current_trial().correct_index + 1) % 4;
  const Rect r = g().option_rects()[static_cast<std::size_t>(wrong)];
  push_mouse(r.centerx(), r.centery());
  frame();
  ASSERT_EQ(g().state(), GameState::FEEDBACK);
  const int M = g().ui_renderer().medium_line;
  const int centre_y = 900 - M / 2 - 24;
  // Up from the bottom edge along the centre column: background, then the
  // box's 3-pixel frame in the error colour, then white.
  int y = 899;
  while (y > centre_y && pixel_at(s(), 720, y) == COLORS.BACKGROUND) --y;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pixel_at(s(), 720, y - k), COLORS.ERROR) << k;
  EXPECT_EQ(pixel_at(s(), 720, y - 3), COLORS.WHITE);
}

TEST_F(PlayScreens, SummaryVeilOverTheBackground) {
  start();
  g().start_new_game();
  play_level_by_moves(g());
  ASSERT_EQ(g().state(), GameState::LEVEL_COMPLETE);
  frame();
  const Color veil = blended(COLORS.WHITE, 222, COLORS.BACKGROUND);
  EXPECT_LE(channel_distance(pixel_at(s(), 3, 3), veil), 1);
  EXPECT_LE(channel_distance(pixel_at(s(), 1436, 896), veil), 1);
  EXPECT_NE(pixel_at(s(), 3, 3), COLORS.BACKGROUND);
}

TEST_F(PlayScreens, StudyPhaseShowsNoButtonsAndNoRing) {
  start_scripted(trial_with("사과는 빨갛습니다"));
  push_key(SDLK_SPACE);
  frame();
  ASSERT_TRUE(g().study_phase());
  EXPECT_EQ(rec_->top_centre, std::string("누리함을 외워 보세요."));
  const Rect full{0, 0, 1440, 900};
  EXPECT_EQ(count_colour(COLORS.ACCENT, full), 0);
  const Rect last = g().option_rects().back();
  EXPECT_EQ(pixel_at(s(), last.centerx(), last.bottom() - 4), COLORS.BACKGROUND);
  // The study box below the board, in soft blue.
  EXPECT_EQ(pixel_at(s(), 720, g().board_rect().bottom() + 26 + 4), COLORS.SOFT_BLUE);
  push_key(SDLK_SPACE);  // dismiss
  frame();
  ASSERT_FALSE(g().study_phase());
  EXPECT_GT(count_colour(COLORS.ACCENT, full), 100);
  EXPECT_EQ(pixel_at(s(), last.left(), last.centery()), COLORS.PANEL_BORDER);
}

// Every frame writes every pixel of the window: nothing of an earlier frame
// (here a frame painted over in magenta) shows through, whatever the state.
// A window whose contents were lost (exposed) gets every pixel drawn again.
TEST_F(PlayScreens, AnExposedWindowIsCoveredWhole) {
  auto same_after_garbage = [&](const char* what) {
    frame();
    SDL_Surface* surface = s();
    const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * surface->h;
    const std::vector<Uint8> first(static_cast<Uint8*>(surface->pixels),
                                   static_cast<Uint8*>(surface->pixels) + bytes);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    push(exposed);
    frame();
    EXPECT_EQ(std::memcmp(first.data(), surface->pixels, bytes), 0) << what;
  };
  start();
  same_after_garbage("menu");
  push_key(SDLK_SPACE);
  same_after_garbage("study screen");
  push_key(SDLK_SPACE);
  same_after_garbage("question");
  push_key(SDLK_RETURN);
  same_after_garbage("question with toast");
  run_out_countdown(g());
  play_level_by_moves(g());
  ASSERT_EQ(g().state(), GameState::LEVEL_COMPLETE);
  same_after_garbage("level summary");
  g().go_menu();
  push_key(SDLK_i);
  same_after_garbage("guide");
  ASSERT_EQ(g().state(), GameState::LICENSE);
  // A study text in place of the answers.
  start_scripted(trial_with("사과는 빨갛습니다"));
  push_key(SDLK_SPACE);
  same_after_garbage("study phase");
  ASSERT_TRUE(g().study_phase());
}

TEST_F(PlayScreens, AResizedWindowShowsTheWholeFrameScaledInMargins) {
  start();
  to_question();
  frame();
  const SurfacePtr designed(SDL_DuplicateSurface(s()));
  SDL_SetWindowSize(g().window(), 1600, 1000);  // the aspect of 1440 x 900: no margins
  frame();
  SDL_Surface* window = SDL_GetWindowSurface(g().window());
  ASSERT_EQ(window->w, 1600);
  // The frame itself is the same, laid out for 1440 x 900 ...
  ASSERT_EQ(s()->w, 1440);
  EXPECT_EQ(different_pixels(s(), designed.get()), 0);
  // ... and the window shows it scaled by 10/9: the board's top edge moves
  // from y = 130 to y = 144, its bottom-right corner stays in sight.
  EXPECT_EQ(pixel_at(window, 800, 145), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(window, 1590, 990), COLORS.BACKGROUND);
  SDL_SetWindowSize(g().window(), 1600, 700);  // wider: margins left and right
  frame();
  window = SDL_GetWindowSurface(g().window());
  const Viewport v = g().canvas().viewport();
  ASSERT_EQ(v.shown, (Rect{240, 0, 1120, 700}));
  EXPECT_EQ(pixel_at(window, 5, 350), COLORS.BACKGROUND);
  EXPECT_EQ(pixel_at(window, 1595, 350), COLORS.BACKGROUND);
}

// ---- content blocks (browser build) ----

std::vector<BlockField> fields(int size, int weight, int px, int py, double lh) {
  return {{"fontSize", size}, {"fontWeight", weight}, {"color", std::string("#323834")},
          {"paddingX", px},   {"paddingY", py},       {"lineHeight", lh}};
}

TEST_F(PlayScreens, DesktopBuildProducesNoBlocks) {
  start(false);
  to_question();
  EXPECT_TRUE(g().build_web_content_blocks().empty());
}

TEST_F(PlayScreens, QuestionScreenBlocks) {
  start(true);
  to_question();
  const ChoiceTrial& trial = g().level_manager().get_current_trial();
  const auto blocks = g().build_web_content_blocks();
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0],
            (WebContentBlock{188, 158, 1064, 224, trial.prompt, fields(49, 800, 16, 10, 1.25)}));
  for (std::size_t i = 0; i < 4; ++i) {
    const Rect r = g().option_rects()[i];
    EXPECT_EQ(blocks[i + 1], (WebContentBlock{r.x, r.y, r.width, r.height, trial.options[i],
                                              fields(49, 800, 14, 8, 1.15)}));
  }
  EXPECT_EQ(blocks[1].x, 160);
  EXPECT_EQ(blocks[4].y, 586);
  // The canvas still gets the empty buttons and the ring, but no label text.
  const Rect r = g().option_rects()[0];
  EXPECT_EQ(pixel_at(s(), r.left(), r.centery()), COLORS.PANEL_BORDER);
  EXPECT_EQ(pixel_at(s(), r.centerx(), r.top() - 4), COLORS.ACCENT);
  const auto dark = [](Color c) { return channel_distance(c, COLORS.BLACK) < 50; };
  EXPECT_FALSE(ink_box(s(), g().prompt_rect(), dark).any);
  for (const Rect& button : g().option_rects()) {
    EXPECT_FALSE(ink_box(s(), button.inflate(-8, -8), dark).any);
  }
}

TEST_F(PlayScreens, StudyScreenBlocksAndTheShrinkingLines) {
  start(true);
  push_key(SDLK_SPACE);
  frame();
  ASSERT_TRUE(g().level_study_active());
  const ChoiceStudyScreen study = g().study_screens()[0];
  auto blocks = g().build_web_content_blocks();
  // The game's list ends with a blank line and a hint line: the blank line
  // makes no block but keeps its place.
  ASSERT_EQ(study.lines.size(), 5u);
  ASSERT_EQ(study.lines[3], "");
  ASSERT_EQ(blocks.size(), study.lines.size() + 1);
  // Title 78 high from y 156; lines from 244 in steps of 82; hint below the board.
  EXPECT_EQ(blocks[0],
            (WebContentBlock{184, 156, 1072, 78, study.title, fields(49, 800, 16, 10, 1.25)}));
  std::size_t b = 1;
  for (std::size_t i = 0; i < study.lines.size(); ++i) {
    if (study.lines[i].empty()) continue;
    EXPECT_EQ(blocks[b++], (WebContentBlock{190, 244 + 82 * static_cast<int>(i), 1060, 82,
                                            study.lines[i], fields(49, 800, 16, 10, 1.25)}));
  }

  const std::string hint = "다 외우셨으면 화면을 누르거나 스페이스를 누르세요.";
  EXPECT_EQ(blocks.back(),
            (WebContentBlock{160, 806, 1120, 61, hint, fields(34, 700, 16, 10, 1.25)}));

  // Seven lines shrink to a step of 75 at size 50; an empty line takes its
  // step but makes no block.
  start_scripted(trial_with(),
                 {{study.title, {"사과", "배추", "", "두부", "계란", "우유", "감자"}, ""}}, true);
  push_key(SDLK_SPACE);
  frame();
  ASSERT_TRUE(g().level_study_active());
  blocks = g().build_web_content_blocks();
  ASSERT_EQ(blocks.size(), 1u + 6u + 1u);
  EXPECT_EQ(block_texts(), (std::vector<std::string>{study.title, "사과", "배추", "두부", "계란",
                                                     "우유", "감자", hint}));
  EXPECT_EQ(blocks[1].h, 75);
  EXPECT_EQ(blocks[1].extra[0], (BlockField{"fontSize", 50}));
  EXPECT_EQ(blocks[3].y, 244 + 3 * 75);  // "두부" after the empty line
}

TEST_F(PlayScreens, StudyScreenLinesAtTheSmallestWindow) {
  start_scripted(
      trial_with(),
      {{"오늘 장볼 것을 외워 보세요", {"사과", "배추", "두부", "계란", "우유", "감자"}, ""}}, true,
      {1100, 740});
  push_key(SDLK_SPACE);
  frame();
  const auto blocks = g().build_web_content_blocks();
  ASSERT_EQ(blocks.size(), 8u);
  EXPECT_EQ(blocks[1].h, 64);
  EXPECT_EQ(blocks[1].extra[0], (BlockField{"fontSize", 42}));
  EXPECT_EQ(blocks[2].y - blocks[1].y, 64);
}

TEST_F(PlayScreens, StudyPhaseBlocksHaveNoAnswers) {
  start_scripted(trial_with("사과는 빨갛습니다"), {}, true);
  push_key(SDLK_SPACE);
  frame();
  EXPECT_EQ(block_texts(), (std::vector<std::string>{
                               "목록에 있던 것은?", "사과는 빨갛습니다",
                               std::string("다 외우셨으면 화면을 누르거나 스페이스를 누르세요.")}));
  const auto blocks = g().build_web_content_blocks();
  EXPECT_EQ(blocks[1], (WebContentBlock{160, 436, 1120, 107, "사과는 빨갛습니다",
                                        fields(49, 800, 16, 10, 1.25)}));
  EXPECT_EQ(blocks[2].y, 436 + 107 + 18);
  EXPECT_EQ(blocks[2].h, 61);
}

// ---- pictures ----

// A picture in the program's own assets/icons/, removed again afterwards.
class ProgramIcon {
 public:
  ProgramIcon(std::string name, int w, int h, Uint32 argb) : name_(std::move(name)) {
    std::filesystem::create_directories(path().parent_path());
    SurfacePtr img(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(img.get(), nullptr, argb);
    EXPECT_EQ(IMG_SavePNG(img.get(), path().string().c_str()), 0);
  }
  ~ProgramIcon() { std::filesystem::remove(path()); }
  std::filesystem::path path() const { return resource_dir() / "assets" / "icons" / name_; }

 private:
  std::string name_;
};

const auto kDark = [](Color c) { return channel_distance(c, COLORS.BLACK) < 50; };
constexpr Color kRed{220, 30, 30};

TEST_F(PlayScreens, PictureQuestionShowsThePictureInPlaceOfThePrompt) {
  const ProgramIcon icon("play-screens-test-red.png", 400, 200, 0xffdc1e1eu);
  start_scripted(trial_with("", "play-screens-test-red.png"));
  push_key(SDLK_SPACE);
  frame();
  // Fitted into min(300, 280 - 24) = 256: 256 x 128, centred on the board.
  const Rect board = g().board_rect();
  const Rect at = Rect::centered_at(board.centerx(), board.centery(), 256, 128);
  EXPECT_EQ(pixel_at(s(), at.left() + 1, at.top() + 1), kRed);
  EXPECT_EQ(pixel_at(s(), at.right() - 2, at.bottom() - 2), kRed);
  EXPECT_EQ(pixel_at(s(), at.left() - 2, at.centery()), COLORS.WHITE);
  EXPECT_EQ(pixel_at(s(), at.centerx(), at.bottom() + 1), COLORS.WHITE);
  EXPECT_FALSE(ink_box(s(), board.inflate(-8, -8), kDark).any);  // no prompt text
}

TEST_F(PlayScreens, PictureThatCannotBeLoadedFallsBackToThePromptText) {
  start_scripted(trial_with("", "play-screens-test-missing.png"));
  push_key(SDLK_SPACE);
  frame();
  const InkBox prompt = ink_box(s(), g().prompt_rect(), kDark);
  EXPECT_TRUE(prompt.any);
  // The browser build shows it as the prompt's content block.
  start_scripted(trial_with("", "play-screens-test-missing.png"), {}, true);
  push_key(SDLK_SPACE);
  frame();
  ASSERT_FALSE(g().build_web_content_blocks().empty());
  EXPECT_EQ(g().build_web_content_blocks()[0].text, "목록에 있던 것은?");
}

TEST_F(PlayScreens, PictureAnswersArePanelsWithPicturesAndNoLabels) {
  const ProgramIcon icon("play-screens-test-option.png", 300, 300, 0xffdc1e1eu);
  ChoiceTrial trial = trial_with();
  trial.option_images =
      std::vector<std::string>{"play-screens-test-option.png", "play-screens-test-missing.png",
                               "play-screens-test-option.png", "play-screens-test-option.png"};
  start_scripted(trial, {}, true);
  push_key(SDLK_SPACE);
  frame();
  // Only the prompt's block: pictures carry no label and no block.
  EXPECT_EQ(block_texts(), std::vector<std::string>{"목록에 있던 것은?"});
  const auto& rects = g().option_rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect r = rects[i];
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(pixel_at(s(), r.left() + k, r.centery()), COLORS.PANEL_BORDER);
    // Fitted into min(548, 126) - 16 = 110 and centred; the missing one leaves white.
    EXPECT_EQ(pixel_at(s(), r.centerx(), r.centery()), i == 1 ? COLORS.WHITE : kRed) << i;
    EXPECT_EQ(pixel_at(s(), r.centerx() - 56, r.centery()), COLORS.WHITE) << i;
    EXPECT_EQ(pixel_at(s(), r.centerx() - 54, r.centery()), i == 1 ? COLORS.WHITE : kRed) << i;
  }
  EXPECT_GT(count_colour(COLORS.ACCENT, Rect{0, 400, 1440, 500}), 100);  // the ring stays
}

}  // namespace
}  // namespace nuriham
