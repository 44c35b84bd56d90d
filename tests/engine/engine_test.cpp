// The engine driven through SDL's real event queue on the dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/entry.h"
#include "support/game_fixture.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

enum class Input { keyboard, mouse, touch };

class Engine : public ::testing::Test {
 protected:
  void SetUp() override { game_ = make_game(dir_.path()); }

  Game& g() { return *game_; }

  // Presses "anywhere" with the given device (menu, study screen, summaries).
  void press_anywhere(Input in) {
    switch (in) {
      case Input::keyboard:
        push_key(SDLK_SPACE);
        break;
      case Input::mouse:
        push_mouse(5, 5);
        break;
      case Input::touch:
        push_finger(0.01f, 0.01f);
        break;
    }
  }

  // Answers the current question with option `index` using the device.
  void answer(Input in, int index) {
    const Rect r = g().option_rects.at(index);
    switch (in) {
      case Input::keyboard:
        if (index % 2 == 1) push_key(SDLK_RIGHT);
        if (index >= 2) push_key(SDLK_DOWN);
        push_key(SDLK_RETURN);
        break;
      case Input::mouse:
        push_mouse(r.centerx(), r.centery());
        break;
      case Input::touch:
        push_finger(static_cast<float>(r.centerx() + 0.5) / g().settings.SCREEN_WIDTH,
                    static_cast<float>(r.centery() + 0.5) / g().settings.SCREEN_HEIGHT);
        break;
    }
  }

  // Plays the level under way; every third question is answered wrongly.
  // Returns the number answered right.
  int play_level(Input in) {
    EXPECT_TRUE(g().level_study_active());
    press_anywhere(in);
    g().step();
    EXPECT_FALSE(g().level_study_active());
    int right = 0;
    const int questions = g().level_manager->get_level_info().total_questions;
    for (int q = 0; q < questions; ++q) {
      EXPECT_EQ(g().state, GameState::PLAYING);
      EXPECT_EQ(g().keyboard_focus_index, 0);
      const int correct = g().level_manager->get_current_trial().correct_index;
      const int pick = q % 3 == 2 ? (correct + 1) % 4 : correct;
      if (pick == correct) ++right;
      answer(in, pick);
      g().step();
      EXPECT_EQ(g().state, GameState::FEEDBACK);
      // The whole countdown is covered by FeedbackLastsSeventyOneDrawnFrames;
      // here only its last frame runs.
      g().feedback_timer = 1;
      g().step();
    }
    return right;
  }

  void play_whole_game(Input in) {
    std::vector<std::string> final_lines;
    g().ui_renderer->ops.draw_game_complete = [&](const UIRenderer::Lines& l) { final_lines = l; };
    press_anywhere(in);
    g().step();
    int right = 0;
    for (int level = 0; level < TOTAL_LEVELS; ++level) {
      ASSERT_EQ(g().level_manager->current_level(), level);
      const int level_right = play_level(in);
      right += level_right;
      const int total = 2 * get_level_config(level).list_size;
      ASSERT_EQ(g().summary_lines,
                (std::vector<std::string>{"이번 단계 점수 " + std::to_string(level_right) + " / " +
                                          std::to_string(total)}));
      if (level < TOTAL_LEVELS - 1) {
        ASSERT_EQ(g().state, GameState::LEVEL_COMPLETE);
        press_anywhere(in);
        g().step();
      }
    }
    EXPECT_EQ(g().state, GameState::GAME_COMPLETE);
    EXPECT_EQ(g().total_trials, 180);
    EXPECT_EQ(g().total_score, right);
    EXPECT_EQ(final_lines,
              (std::vector<std::string>{"전체 점수 " + std::to_string(right) + " / 180"}));
    press_anywhere(in);
    g().step();
    EXPECT_EQ(g().state, GameState::MENU);
  }

  TempDir dir_;
  std::unique_ptr<Game> game_;
};

TEST_F(Engine, WholeGameByKeyboard) { play_whole_game(Input::keyboard); }
TEST_F(Engine, WholeGameByMouse) { play_whole_game(Input::mouse); }
TEST_F(Engine, WholeGameByTouch) { play_whole_game(Input::touch); }

TEST_F(Engine, ConstructionOpensTheMenu) {
  EXPECT_EQ(g().state, GameState::MENU);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(g().window())), "누리함");
  int w = 0, h = 0;
  SDL_GetWindowSize(g().window(), &w, &h);
  EXPECT_EQ(w, 1440);
  EXPECT_EQ(h, 900);
  EXPECT_FALSE(g().session_active);
  EXPECT_TRUE(g().option_rects.empty());
}

TEST_F(Engine, LayoutWorkedExamples) {
  g()._layout(4);
  EXPECT_EQ(g().board_rect, (Rect{160, 130, 1120, 280}));
  EXPECT_EQ(g().prompt_rect, (Rect{188, 158, 1064, 224}));
  EXPECT_EQ(
      g().option_rects,
      (std::vector<Rect>{
          {160, 436, 548, 126}, {732, 436, 548, 126}, {160, 586, 548, 126}, {732, 586, 548, 126}}));
  game_.reset();
  game_ = make_game(dir_.path(), {1100, 740});
  g()._layout(4);
  EXPECT_EQ(g().board_rect, (Rect{40, 130, 1020, 280}));
  EXPECT_EQ(g().prompt_rect, (Rect{68, 158, 964, 224}));
  EXPECT_EQ(
      g().option_rects,
      (std::vector<Rect>{
          {40, 436, 498, 121}, {562, 436, 498, 121}, {40, 581, 498, 121}, {562, 581, 498, 121}}));
  g()._layout(6);  // the floor of 88 wins over the computed 72
  ASSERT_EQ(g().option_rects.size(), 6u);
  EXPECT_EQ(g().option_rects[0].y, 436);
  EXPECT_EQ(g().option_rects[2].y, 548);
  EXPECT_EQ(g().option_rects[5], (Rect{562, 660, 498, 88}));
  EXPECT_EQ(g().option_rects[5].bottom(), 748);
}

TEST_F(Engine, FeedbackLastsSeventyOneDrawnFrames) {
  int toasts = 0;
  g().ui_renderer->ops.draw_feedback = [&](const std::string&, Color) { ++toasts; };
  push_key(SDLK_SPACE);
  push_key(SDLK_SPACE);
  g().step();
  const int correct = g().level_manager->get_current_trial().correct_index;
  push_key(SDLK_SPACE);
  g().step();
  EXPECT_EQ(g().state, GameState::FEEDBACK);
  EXPECT_EQ(g().feedback_timer, 71);
  EXPECT_EQ(g().feedback_text,
            correct == 0 ? "맞았습니다." : "괜찮습니다. 다음 것을 떠올려 보세요.");
  EXPECT_EQ(g().feedback_color, correct == 0 ? COLORS.SUCCESS : COLORS.ERROR);
  for (int i = 0; i < 70; ++i) g().step();
  EXPECT_EQ(g().state, GameState::FEEDBACK);
  EXPECT_EQ(g().feedback_timer, 1);
  g().step();
  EXPECT_EQ(g().state, GameState::PLAYING);
  EXPECT_EQ(g().feedback_timer, 0);
  EXPECT_EQ(toasts, 71);
  EXPECT_EQ(g().level_manager->get_level_info().question, 2);
}

TEST_F(Engine, BrowserBuildFeedbackLastsSixty) {
  game_.reset();
  auto opts = test_options(dir_.path());
  opts.is_web = true;
  game_ = std::make_unique<Game>(opts, RandomEngine(3));
  g()._start_new_game();
  g()._advance_study();
  g()._handle_choice(0);
  EXPECT_EQ(g().feedback_timer, 60);
}

TEST_F(Engine, EscapeIDuringPlayAndElsewhere) {
  push_key(SDLK_ESCAPE);  // nothing in the menu
  g().step();
  EXPECT_EQ(g().state, GameState::MENU);
  push_key(SDLK_i);
  g().step();
  EXPECT_EQ(g().state, GameState::LICENSE);
  push_key(SDLK_SPACE);  // Space does not leave the guide
  push_key(SDLK_i);
  g().step();
  EXPECT_EQ(g().state, GameState::LICENSE);
  push_key(SDLK_ESCAPE);
  g().step();
  EXPECT_EQ(g().state, GameState::MENU);

  push_key(SDLK_SPACE);
  g().step();
  EXPECT_TRUE(g().level_study_active());
  push_key(SDLK_i);  // I outside the menu does nothing
  g().step();
  EXPECT_EQ(g().state, GameState::PLAYING);
  push_key(SDLK_ESCAPE);
  g().step();
  EXPECT_EQ(g().state, GameState::MENU);
  EXPECT_FALSE(g().session_active);
}

TEST_F(Engine, EscapeDuringFeedbackKeepsTheCountdownRunning) {
  g()._start_new_game();
  g()._advance_study();
  push_key(SDLK_SPACE);
  g().step();
  ASSERT_EQ(g().state, GameState::FEEDBACK);
  push_key(SDLK_SPACE);  // no answer during feedback
  g().step();
  EXPECT_EQ(g().total_trials, 1);
  push_key(SDLK_ESCAPE);
  g().step();
  EXPECT_EQ(g().state, GameState::MENU);
  EXPECT_EQ(g().feedback_timer, 69);
  // A new game before it runs out: the countdown goes on and its expiry changes nothing.
  push_key(SDLK_SPACE);
  push_key(SDLK_SPACE);
  g().step();
  EXPECT_EQ(g().state, GameState::PLAYING);
  EXPECT_EQ(g().total_trials, 0);
  while (g().feedback_timer > 0) g().step();
  EXPECT_EQ(g().state, GameState::PLAYING);
  EXPECT_EQ(g().level_manager->get_level_info().question, 1);
}

TEST_F(Engine, EscapeThenSpaceInOneFrameStartsAFreshGame) {
  g()._start_new_game();
  g()._advance_study();
  g()._handle_choice(0);
  run_out_feedback(g());
  push_key(SDLK_ESCAPE);
  push_key(SDLK_SPACE);
  g().step();
  EXPECT_EQ(g().state, GameState::PLAYING);
  EXPECT_TRUE(g().level_study_active());
  EXPECT_EQ(g().total_trials, 0);
  EXPECT_TRUE(g().session_active);
}

TEST_F(Engine, WheelScrollsOnlyTheGuide) {
  push_wheel(-2);
  g().step();
  EXPECT_EQ(g().license_scroll_offset, 0);
  push_key(SDLK_i);
  push_wheel(1);  // up at 0 stays 0
  push_wheel(-3);
  g().step();
  EXPECT_EQ(g().license_scroll_offset, 3);
  push_mouse(10, 10);  // a press leaves the guide; the offset is kept
  g().step();
  EXPECT_EQ(g().state, GameState::MENU);
  push_key(SDLK_i);
  g().step();
  EXPECT_EQ(g().license_scroll_offset, 3);
}

TEST_F(Engine, OutOfPhaseAndOutOfRangeAnswersCountNothing) {
  g()._start_new_game();
  g()._handle_choice(0);  // study screen pending
  EXPECT_EQ(g().total_trials, 0);
  g()._advance_study();
  g()._handle_choice(-1);
  g()._handle_choice(4);
  EXPECT_EQ(g().total_trials, 0);
  EXPECT_EQ(g().state, GameState::PLAYING);
  g().study_phase = true;
  g()._handle_choice(0);
  EXPECT_EQ(g().total_trials, 0);
  push_key(SDLK_SPACE);  // dismisses the study phase
  g().step();
  EXPECT_FALSE(g().study_phase);
  EXPECT_EQ(g().total_trials, 0);
}

TEST_F(Engine, PressesHitButtonsByHalfOpenRectangles) {
  g()._start_new_game();
  g()._advance_study();
  struct Case {
    int x, y, answered;
  };
  const Case cases[] = {{707, 500, 0},  {708, 500, -1}, {732, 500, 1},
                        {300, 562, -1}, {300, 586, 2},  {1440, 900, -1}};
  for (const auto& c : cases) {
    const int before = g().total_trials;
    g().ui_renderer->ops.draw_feedback = [](const std::string&, Color) {};
    push_mouse(c.x, c.y);
    g().step();
    if (c.answered < 0) {
      EXPECT_EQ(g().total_trials, before) << c.x << "," << c.y;
      EXPECT_EQ(g().state, GameState::PLAYING);
    } else {
      EXPECT_EQ(g().total_trials, before + 1) << c.x << "," << c.y;
      g().feedback_timer = 1;
      g().step();
      g()._start_new_game();
      g()._advance_study();
    }
  }
}

TEST_F(Engine, OnlyTheLeftButtonPresses) {
  push_mouse(10, 10, SDL_BUTTON_RIGHT);
  push_mouse(10, 10, SDL_BUTTON_MIDDLE);
  g().step();
  EXPECT_EQ(g().state, GameState::MENU);
}

TEST_F(Engine, TwoPressesInOneFrame) {
  push_mouse(10, 10);
  push_mouse(10, 10);
  g().step();
  EXPECT_EQ(g().state, GameState::PLAYING);
  EXPECT_FALSE(g().level_study_active());
}

// One tap on a touch screen arrives as a finger event and as a synthesised
// left-button press; it must act once, or the study screen is skipped unseen.
TEST_F(Engine, OneTapActsOnce) {
  push_finger(0.5f, 0.5f);
  push_mouse(720, 450, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  g().step();
  EXPECT_EQ(g().state, GameState::PLAYING);
  EXPECT_TRUE(g().level_study_active());
  // A mouse press synthesised as a touch, likewise.
  push_mouse(720, 450);
  push_finger(0.5f, 0.5f, SDL_MOUSE_TOUCHID);
  g().step();
  EXPECT_FALSE(g().level_study_active());
  EXPECT_EQ(g().total_trials, 0);
}

TEST_F(Engine, HeldKeyActsOnce) {
  g()._start_new_game();
  g()._advance_study();
  push_key(SDLK_SPACE);
  push_key(SDLK_SPACE, true);
  push_key(SDLK_SPACE, true);
  g().step();
  EXPECT_EQ(g().total_trials, 1);
  EXPECT_EQ(g().state, GameState::FEEDBACK);
}

TEST_F(Engine, QuitEndsTheBatchButTheFrameStillRuns) {
  int draws = 0;
  g().ui_renderer->ops.draw_menu = [&] { ++draws; };
  push_key(SDLK_i);
  push_quit();
  push_key(SDLK_ESCAPE);
  EXPECT_FALSE(g().step());
  EXPECT_EQ(g().state, GameState::LICENSE);
  // The event after the quit was dropped with it, not left for later.
  EXPECT_TRUE(g().step());
  EXPECT_EQ(g().state, GameState::LICENSE);
  g().state = GameState::MENU;
  push_mouse(1, 1);
  push_quit();
  EXPECT_FALSE(g().step());
  EXPECT_EQ(g().state, GameState::PLAYING);  // the press was handled first
  EXPECT_EQ(draws, 0);
}

TEST_F(Engine, NewGameAlwaysStartsAtLevelOne) {
  g()._start_new_game();
  g().level_manager->next_level();
  g().start_level(g().level_manager->current_level());
  g().total_score = 5;
  g().total_trials = 9;
  g().state = GameState::MENU;
  push_key(SDLK_RETURN);
  g().step();
  EXPECT_EQ(g().level_manager->current_level(), 0);
  EXPECT_EQ(g().total_score, 0);
  EXPECT_EQ(g().total_trials, 0);
  EXPECT_EQ(g().study_index, 0);
}

TEST_F(Engine, ResizingKeepsTheLayoutAndTouchFollowsTheSurface) {
  g()._start_new_game();
  g()._advance_study();
  const auto rects = g().option_rects;
  SDL_SetWindowSize(g().window(), 1000, 700);
  g().step();
  EXPECT_EQ(g().option_rects, rects);
  ASSERT_NE(g().screen(), nullptr);
  EXPECT_EQ(g().screen()->w, 1000);
  const auto pos = get_touch_pos(
      [] {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        return e;
      }(),
      g().screen());
  EXPECT_EQ(pos, (ScreenPos{500, 350}));
}

// A game without study screens starts with its first trial; study text puts
// a trial into the study phase first.
struct PlainTrial {
  std::vector<std::string> options{"a", "b", "c"};
  std::string prompt = "?";
  int correct_index = 1;
  std::string study_text;
};
struct PlainLevels {
  int current_level = 0;
  PlainTrial trial;
  int asked = 0;
  void start_level(int i) {
    current_level = i;
    asked = 0;
  }
  const PlainTrial& get_current_trial() const { return trial; }
  bool check_answer(int i) { return i == trial.correct_index; }
  bool next_trial() { return ++asked < 2; }
  bool is_last_level() const { return true; }
  void next_level() { ++current_level; }
  LevelInfo get_level_info() const { return {current_level + 1, asked + 1, 2, 0}; }
};

TEST(EngineContract, OptionalMembersTakeTheirDefaults) {
  TempDir dir;
  ChoiceGame game({ChoiceGame::CAPTION, ChoiceGame::SESSION_NAME, 3},
                  std::make_unique<LevelManagerAdapter<PlainLevels>>(), test_options(dir.path()));
  EXPECT_EQ(std::string(SDL_GetWindowTitle(game.window())), "인지 훈련");
  EXPECT_EQ(game.session_logger.game_key, "choice_game");
  game._start_new_game();
  EXPECT_FALSE(game.level_study_active());
  EXPECT_FALSE(game.study_phase);
  EXPECT_EQ(game.option_rects.size(), 3u);  // one row of three columns
  EXPECT_EQ(game.option_rects[2].y, game.option_rects[0].y);
  EXPECT_TRUE(game.level_manager->get_current_trial().image.empty());
  EXPECT_FALSE(game.level_manager->get_current_trial().option_images.has_value());
  game._handle_choice(1);
  EXPECT_EQ(game.total_score, 1);
  game.step();
}

TEST(EngineContract, StudyTextOpensTheStudyPhase) {
  TempDir dir;
  auto levels = std::make_unique<LevelManagerAdapter<PlainLevels>>();
  levels->manager().trial.study_text = "먼저 읽어 보세요";
  ChoiceGame game({"t", "k", 2}, std::move(levels), test_options(dir.path()));
  game._start_new_game();
  EXPECT_TRUE(game.study_phase);
  push_mouse(1, 1);
  game.step();
  EXPECT_FALSE(game.study_phase);
  EXPECT_EQ(game.total_trials, 0);
}

#ifdef NURIHAM_BINARY
// The desktop program prints its banner and exits with status 0, also when no
// window can be opened.
TEST(DesktopProgram, BannerAndExitStatusWithoutADisplay) {
  TempDir dir;
  const auto out = dir.path() / "out.txt";
  const std::string cmd = "SDL_VIDEODRIVER=no-such-driver '" + std::string(NURIHAM_BINARY) +
                          "' > '" + out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  const std::string rule(60, '=');
  EXPECT_EQ(text.str(), rule + "\n누리함\n장볼 것을 외웠다가 잠시 뒤 다시 떠올려 보세요.\n" + rule +
                            "\n현재 플랫폼: Linux\n");
}
#endif

}  // namespace
}  // namespace nuriham
