// The engine driven through SDL's real event queue on the dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/game_fixture.h"
#include "support/recording_screens.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

enum class Device { keyboard, mouse, touch };

class Engine : public ::testing::Test {
 protected:
  void SetUp() override { game_ = make_game(dir_.path()); }

  Game& g() { return *game_; }

  // Presses "anywhere" with the given device (menu, study screen, summaries).
  void press_anywhere(Device in) {
    switch (in) {
      case Device::keyboard:
        push_key(SDLK_SPACE);
        break;
      case Device::mouse:
        push_mouse(5, 5);
        break;
      case Device::touch:
        push_finger(0.01f, 0.01f);
        break;
    }
  }

  // Answers the current question with option `index` using the device.
  void answer(Device in, int index) {
    const Rect r = g().option_rects().at(index);
    switch (in) {
      case Device::keyboard:
        if (index % 2 == 1) push_key(SDLK_RIGHT);
        if (index >= 2) push_key(SDLK_DOWN);
        push_key(SDLK_RETURN);
        break;
      case Device::mouse:
        push_mouse(r.centerx(), r.centery());
        break;
      case Device::touch:
        push_finger(static_cast<float>(r.centerx() + 0.5) / g().settings().SCREEN_WIDTH,
                    static_cast<float>(r.centery() + 0.5) / g().settings().SCREEN_HEIGHT);
        break;
    }
  }

  // Plays the level under way; every third question is answered wrongly.
  // Returns the number answered right.
  int play_level(Device in) {
    EXPECT_TRUE(g().level_study_active());
    press_anywhere(in);
    g().step();
    EXPECT_FALSE(g().level_study_active());
    int right = 0;
    const int questions = g().level_manager().get_level_info().total_questions;
    for (int q = 0; q < questions; ++q) {
      EXPECT_EQ(g().state(), GameState::PLAYING);
      EXPECT_EQ(g().keyboard_focus_index(), 0);
      const int correct = g().level_manager().get_current_trial().correct_index;
      const int pick = q % 3 == 2 ? (correct + 1) % 4 : correct;
      if (pick == correct) ++right;
      answer(in, pick);
      g().step();
      EXPECT_EQ(g().state(), GameState::FEEDBACK);
      // The feedback's frames are covered by FeedbackLastsSeventyOneDrawnFrames;
      // here only its last one is drawn.
      skip_to_last_feedback_frame(g());
    }
    return right;
  }

  void play_whole_game(Device in) {
    RecordingScreens screens(&g().ui_renderer());
    record_screens(g(), screens);
    press_anywhere(in);
    g().step();
    int right = 0;
    for (int level = 0; level < TOTAL_LEVELS; ++level) {
      ASSERT_EQ(g().level_manager().current_level(), level);
      const int level_right = play_level(in);
      right += level_right;
      const int total = 2 * get_level_config(level).list_size;
      ASSERT_EQ(g().summary_lines(),
                (std::vector<std::string>{"이번 단계 점수 " + std::to_string(level_right) + " / " +
                                          std::to_string(total)}));
      if (level < TOTAL_LEVELS - 1) {
        ASSERT_EQ(g().state(), GameState::LEVEL_COMPLETE);
        press_anywhere(in);
        g().step();
      }
    }
    EXPECT_EQ(g().state(), GameState::GAME_COMPLETE);
    EXPECT_EQ(g().total_trials(), 180);
    EXPECT_EQ(g().total_score(), right);
    EXPECT_EQ(screens.calls.back(), "game_complete");
    EXPECT_EQ(screens.summary,
              (std::vector<std::string>{"전체 점수 " + std::to_string(right) + " / 180"}));
    press_anywhere(in);
    g().step();
    EXPECT_EQ(g().state(), GameState::MENU);
  }

  TempDir dir_;
  std::unique_ptr<Game> game_;
};

TEST_F(Engine, WholeGameByKeyboard) { play_whole_game(Device::keyboard); }
TEST_F(Engine, WholeGameByMouse) { play_whole_game(Device::mouse); }
TEST_F(Engine, WholeGameByTouch) { play_whole_game(Device::touch); }

TEST_F(Engine, ConstructionOpensTheMenu) {
  EXPECT_EQ(g().state(), GameState::MENU);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(g().window())), "누리함");
  int w = 0, h = 0;
  SDL_GetWindowSize(g().window(), &w, &h);
  EXPECT_EQ(w, 1440);
  EXPECT_EQ(h, 900);
  EXPECT_FALSE(g().session_active());
  EXPECT_TRUE(g().option_rects().empty());
}

// A game of the engine alone with a level manager of its own: one level of
// two trials, each with the given options and study text, and no study screens.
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

std::unique_ptr<ChoiceGame> plain_game(const TempDir& dir, PlainTrial trial,
                                       ClassConstants constants = {},
                                       ScreenSize size = {1440, 900}) {
  auto levels = std::make_unique<LevelManagerAdapter<PlainLevels>>();
  levels->manager().trial = std::move(trial);
  return std::make_unique<ChoiceGame>(constants, std::move(levels), test_options(dir.path(), size));
}

TEST_F(Engine, LayoutWorkedExamples) {
  g().start_new_game();
  g().advance_study();
  EXPECT_EQ(g().board_rect(), (Rect{160, 130, 1120, 280}));
  EXPECT_EQ(g().prompt_rect(), (Rect{188, 158, 1064, 224}));
  EXPECT_EQ(
      g().option_rects(),
      (std::vector<Rect>{
          {160, 436, 548, 126}, {732, 436, 548, 126}, {160, 586, 548, 126}, {732, 586, 548, 126}}));
  game_.reset();
  game_ = make_game(dir_.path(), {1100, 740});
  g().start_new_game();
  g().advance_study();
  EXPECT_EQ(g().board_rect(), (Rect{40, 130, 1020, 280}));
  EXPECT_EQ(g().prompt_rect(), (Rect{68, 158, 964, 224}));
  EXPECT_EQ(
      g().option_rects(),
      (std::vector<Rect>{
          {40, 436, 498, 121}, {562, 436, 498, 121}, {40, 581, 498, 121}, {562, 581, 498, 121}}));
  game_.reset();
  // Six options: the floor of 88 wins over the computed 72.
  PlainTrial six_options;
  six_options.options = {"a", "b", "c", "d", "e", "f"};
  const auto six = plain_game(dir_, six_options, {}, {1100, 740});
  six->start_new_game();
  const auto& rects = six->option_rects();
  ASSERT_EQ(rects.size(), 6u);
  EXPECT_EQ(rects[0].y, 436);
  EXPECT_EQ(rects[2].y, 548);
  EXPECT_EQ(rects[5], (Rect{562, 660, 498, 88}));
  EXPECT_EQ(rects[5].bottom(), 748);
}

TEST_F(Engine, FeedbackLastsSeventyOneDrawnFrames) {
  RecordingScreens screens(&g().ui_renderer());
  record_screens(g(), screens);
  push_key(SDLK_SPACE);
  push_key(SDLK_SPACE);
  g().step();
  const int correct = g().level_manager().get_current_trial().correct_index;
  push_key(SDLK_SPACE);
  g().step();
  EXPECT_EQ(g().state(), GameState::FEEDBACK);
  EXPECT_EQ(g().feedback_timer(), 71);
  EXPECT_EQ(g().feedback_text(),
            correct == 0 ? "맞았습니다." : "괜찮습니다. 다음 것을 떠올려 보세요.");
  EXPECT_EQ(g().feedback_color(), correct == 0 ? COLORS.SUCCESS : COLORS.ERROR);
  for (int i = 0; i < 70; ++i) g().step();
  EXPECT_EQ(g().state(), GameState::FEEDBACK);
  EXPECT_EQ(g().feedback_timer(), 1);
  g().step();
  EXPECT_EQ(g().state(), GameState::PLAYING);
  EXPECT_EQ(g().feedback_timer(), 0);
  EXPECT_EQ(screens.count("feedback"), 71);
  EXPECT_EQ(g().level_manager().get_level_info().question, 2);
}

TEST_F(Engine, BrowserBuildFeedbackLastsSixty) {
  game_.reset();
  auto opts = test_options(dir_.path());
  opts.is_web = true;
  game_ = std::make_unique<Game>(opts, RandomEngine(3));
  g().start_new_game();
  g().advance_study();
  g().handle_choice(0);
  EXPECT_EQ(g().feedback_timer(), 60);
}

TEST_F(Engine, EscapeIDuringPlayAndElsewhere) {
  push_key(SDLK_ESCAPE);  // nothing in the menu
  g().step();
  EXPECT_EQ(g().state(), GameState::MENU);
  push_key(SDLK_i);
  g().step();
  EXPECT_EQ(g().state(), GameState::LICENSE);
  push_key(SDLK_SPACE);  // Space does not leave the guide
  push_key(SDLK_i);
  g().step();
  EXPECT_EQ(g().state(), GameState::LICENSE);
  push_key(SDLK_ESCAPE);
  g().step();
  EXPECT_EQ(g().state(), GameState::MENU);

  push_key(SDLK_SPACE);
  g().step();
  EXPECT_TRUE(g().level_study_active());
  push_key(SDLK_i);  // I outside the menu does nothing
  g().step();
  EXPECT_EQ(g().state(), GameState::PLAYING);
  push_key(SDLK_ESCAPE);
  g().step();
  EXPECT_EQ(g().state(), GameState::MENU);
  EXPECT_FALSE(g().session_active());
}

TEST_F(Engine, EscapeDuringFeedbackKeepsTheCountdownRunning) {
  g().start_new_game();
  g().advance_study();
  push_key(SDLK_SPACE);
  g().step();
  ASSERT_EQ(g().state(), GameState::FEEDBACK);
  push_key(SDLK_SPACE);  // no answer during feedback
  g().step();
  EXPECT_EQ(g().total_trials(), 1);
  push_key(SDLK_ESCAPE);
  g().step();
  EXPECT_EQ(g().state(), GameState::MENU);
  EXPECT_EQ(g().feedback_timer(), 69);
  // A new game before it runs out: the countdown goes on and its expiry changes nothing.
  push_key(SDLK_SPACE);
  push_key(SDLK_SPACE);
  g().step();
  EXPECT_EQ(g().state(), GameState::PLAYING);
  EXPECT_EQ(g().total_trials(), 0);
  while (g().feedback_timer() > 0) g().step();
  EXPECT_EQ(g().state(), GameState::PLAYING);
  EXPECT_EQ(g().level_manager().get_level_info().question, 1);
}

TEST_F(Engine, EscapeThenSpaceInOneFrameStartsAFreshGame) {
  g().start_new_game();
  g().advance_study();
  g().handle_choice(0);
  run_out_feedback(g());
  push_key(SDLK_ESCAPE);
  push_key(SDLK_SPACE);
  g().step();
  EXPECT_EQ(g().state(), GameState::PLAYING);
  EXPECT_TRUE(g().level_study_active());
  EXPECT_EQ(g().total_trials(), 0);
  EXPECT_TRUE(g().session_active());
}

TEST_F(Engine, WheelScrollsOnlyTheGuide) {
  push_wheel(-2);
  g().step();
  EXPECT_EQ(g().license_scroll_offset(), 0);
  push_key(SDLK_i);
  push_wheel(1);  // up at 0 stays 0
  push_wheel(-3);
  g().step();
  EXPECT_EQ(g().license_scroll_offset(), 3);
  push_mouse(10, 10);  // a press leaves the guide; the offset is kept
  g().step();
  EXPECT_EQ(g().state(), GameState::MENU);
  push_key(SDLK_i);
  g().step();
  EXPECT_EQ(g().license_scroll_offset(), 3);
}

// The wheel's notches count up, away from the user, whatever the system's
// scrolling direction: a flipped wheel turned "down" (y < 0) scrolls up.
TEST_F(Engine, FlippedWheelScrollsTheGuideTheOtherWay) {
  push_key(SDLK_i);
  push_wheel(-5);  // down five lines
  g().step();
  ASSERT_EQ(g().license_scroll_offset(), 5);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  e.wheel.y = -2;  // flipped: up two
  push(e);
  g().step();
  EXPECT_EQ(g().license_scroll_offset(), 3);
  e.wheel.y = 4;  // flipped: down four
  push(e);
  g().step();
  EXPECT_EQ(g().license_scroll_offset(), 7);
}

// Arrows move the ring only while answers are shown; a press, Space or Return
// during the feedback answers nothing and leaves the countdown running.
TEST_F(Engine, InputOutsideItsPhaseChangesNothing) {
  enum class Where { menu, guide, study, feedback, level_summary };
  struct Case {
    const char* what;
    Where where;
    std::function<void(const Game&)> push_input;
  };
  const auto arrows = [](const Game&) {
    for (const SDL_Keycode k : {SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_UP, SDLK_RIGHT}) {
      push_key(k);
    }
  };
  const auto press_answer_1 = [](const Game& game) {
    const Rect r = game.option_rects().at(1);
    push_mouse(r.centerx(), r.centery());
  };
  const auto touch_answer_1 = [](const Game& game) {
    const Rect r = game.option_rects().at(1);
    push_finger(static_cast<float>(r.centerx() + 0.5) / 1440,
                static_cast<float>(r.centery() + 0.5) / 900);
  };
  const auto confirm_keys = [](const Game&) {
    push_key(SDLK_SPACE);
    push_key(SDLK_RETURN);
  };
  const Case cases[] = {
      {"arrows in the menu", Where::menu, arrows},
      {"arrows on the guide", Where::guide, arrows},
      {"arrows on the shopping list", Where::study, arrows},
      {"arrows during the feedback", Where::feedback, arrows},
      {"arrows on the level summary", Where::level_summary, arrows},
      {"a click during the feedback", Where::feedback, press_answer_1},
      {"a touch during the feedback", Where::feedback, touch_answer_1},
      {"Space and Return during the feedback", Where::feedback, confirm_keys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_ = make_game(dir_.path());
    switch (c.where) {
      case Where::menu:
        break;
      case Where::guide:
        push_key(SDLK_i);
        g().step();
        break;
      case Where::study:
        g().start_new_game();
        break;
      case Where::feedback:
        g().start_new_game();
        g().advance_study();
        g().handle_choice(0);
        g().step();
        break;
      case Where::level_summary:
        g().start_new_game();
        g().advance_study();
        while (g().state() != GameState::LEVEL_COMPLETE) {
          g().handle_choice(0);
          skip_to_last_feedback_frame(g());
        }
        break;
    }
    const GameState state = g().state();
    const bool study = g().level_study_active();
    const int trials = g().total_trials();
    const int timer = g().feedback_timer();
    c.push_input(g());
    g().step();
    EXPECT_EQ(g().state(), state);
    EXPECT_EQ(g().level_study_active(), study);
    EXPECT_EQ(g().keyboard_focus_index(), 0);
    EXPECT_EQ(g().total_trials(), trials);
    if (state == GameState::FEEDBACK) {
      EXPECT_EQ(g().feedback_timer(), timer - 1);
    }
  }
}

TEST_F(Engine, OutOfPhaseAndOutOfRangeAnswersCountNothing) {
  g().start_new_game();
  g().handle_choice(0);  // study screen pending
  EXPECT_EQ(g().total_trials(), 0);
  g().advance_study();
  g().handle_choice(-1);
  g().handle_choice(4);
  EXPECT_EQ(g().total_trials(), 0);
  EXPECT_EQ(g().state(), GameState::PLAYING);

  // A trial with a study text: no answer until it is dismissed.
  game_.reset();
  const auto studied = plain_game(dir_, PlainTrial{{"a", "b", "c"}, "?", 1, "먼저 읽어 보세요"});
  studied->start_new_game();
  ASSERT_TRUE(studied->study_phase());
  studied->handle_choice(0);
  EXPECT_EQ(studied->total_trials(), 0);
  push_key(SDLK_SPACE);  // dismisses the study phase
  studied->step();
  EXPECT_FALSE(studied->study_phase());
  EXPECT_EQ(studied->total_trials(), 0);
}

TEST_F(Engine, PressesHitButtonsByHalfOpenRectangles) {
  g().start_new_game();
  g().advance_study();
  struct Case {
    int x, y, answered;
  };
  // The right column's buttons end at x = 1280 (732 + 548); a press on the
  // surface's right edge (x = 1440, where a touch at the canvas's edge maps)
  // or its bottom-right corner lies on no button.
  const Case cases[] = {{707, 500, 0},   {708, 500, -1}, {732, 500, 1},   {300, 562, -1},
                        {300, 586, 2},   {1279, 499, 1}, {1280, 499, -1}, {1440, 499, -1},
                        {1440, 900, -1}, {1006, 900, -1}};
  for (const auto& c : cases) {
    const int before = g().total_trials();
    push_mouse(c.x, c.y);
    g().step();
    if (c.answered < 0) {
      EXPECT_EQ(g().total_trials(), before) << c.x << "," << c.y;
      EXPECT_EQ(g().state(), GameState::PLAYING);
    } else {
      EXPECT_EQ(g().total_trials(), before + 1) << c.x << "," << c.y;
      skip_to_last_feedback_frame(g());
      g().start_new_game();
      g().advance_study();
    }
  }
}

TEST_F(Engine, OnlyTheLeftButtonPresses) {
  push_mouse(10, 10, SDL_BUTTON_RIGHT);
  push_mouse(10, 10, SDL_BUTTON_MIDDLE);
  g().step();
  EXPECT_EQ(g().state(), GameState::MENU);
}

TEST_F(Engine, TwoPressesInOneFrame) {
  push_mouse(10, 10);
  push_mouse(10, 10);
  g().step();
  EXPECT_EQ(g().state(), GameState::PLAYING);
  EXPECT_FALSE(g().level_study_active());
}

// One tap on a touch screen arrives as a finger event and as a synthesised
// left-button press; it must act once, or the study screen is skipped unseen.
TEST_F(Engine, OneTapActsOnce) {
  push_finger(0.5f, 0.5f);
  push_mouse(720, 450, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  g().step();
  EXPECT_EQ(g().state(), GameState::PLAYING);
  EXPECT_TRUE(g().level_study_active());
  // A mouse press synthesised as a touch, likewise.
  push_mouse(720, 450);
  push_finger(0.5f, 0.5f, SDL_MOUSE_TOUCHID);
  g().step();
  EXPECT_FALSE(g().level_study_active());
  EXPECT_EQ(g().total_trials(), 0);
}

TEST_F(Engine, HeldKeyActsOnce) {
  g().start_new_game();
  g().advance_study();
  push_key(SDLK_SPACE);
  push_key(SDLK_SPACE, true);
  push_key(SDLK_SPACE, true);
  g().step();
  EXPECT_EQ(g().total_trials(), 1);
  EXPECT_EQ(g().state(), GameState::FEEDBACK);
}

TEST_F(Engine, QuitEndsTheBatchButTheFrameStillRuns) {
  RecordingScreens screens;
  record_screens(g(), screens);
  push_key(SDLK_i);
  push_quit();
  push_key(SDLK_ESCAPE);
  EXPECT_FALSE(g().step());
  EXPECT_EQ(g().state(), GameState::LICENSE);
  // The event after the quit was dropped with it, not left for later.
  EXPECT_TRUE(g().step());
  EXPECT_EQ(g().state(), GameState::LICENSE);
  ASSERT_TRUE(g().handle_input(Input::of(Input::Kind::back)));  // to the menu, undrawn
  ASSERT_EQ(g().state(), GameState::MENU);
  push_mouse(1, 1);
  push_quit();
  EXPECT_FALSE(g().step());
  EXPECT_EQ(g().state(), GameState::PLAYING);  // the press was handled first
  EXPECT_EQ(screens.count("menu"), 0);
  EXPECT_FALSE(g().handle_input(Input::of(Input::Kind::quit)));
}

TEST_F(Engine, NewGameAlwaysStartsAtLevelOne) {
  g().start_new_game();
  play_level_by_moves(g(), [](int n) { return n == 2; });
  g().go_next_level();
  g().pass_study();
  answer_by_moves(g(), true);
  ASSERT_EQ(g().level_manager().current_level(), 1);
  ASSERT_EQ(g().total_trials(), 7);
  ASSERT_EQ(g().total_score(), 6);
  push_key(SDLK_ESCAPE);
  push_key(SDLK_RETURN);
  g().step();
  EXPECT_EQ(g().level_manager().current_level(), 0);
  EXPECT_EQ(g().total_score(), 0);
  EXPECT_EQ(g().total_trials(), 0);
  EXPECT_EQ(g().study_index(), 0);
}

TEST_F(Engine, ResizingKeepsTheLayoutAndPressesMapThroughTheScaledWindow) {
  g().start_new_game();
  g().advance_study();
  const auto rects = g().option_rects();
  SDL_SetWindowSize(g().window(), 1000, 700);
  g().step();
  EXPECT_EQ(g().option_rects(), rects);
  EXPECT_EQ(g().canvas().viewport().shown, (Rect{0, 37, 1000, 625}));
  ASSERT_NE(g().screen(), nullptr);
  EXPECT_EQ(g().screen()->w, 1440);  // the frame keeps its designed size
}

// A game without study screens starts with its first trial; study text puts
// a trial into the study phase first.
TEST(EngineContract, OptionalMembersTakeTheirDefaults) {
  TempDir dir;
  const auto game = plain_game(dir, PlainTrial{}, ClassConstants{.OPTION_COLUMNS = 3});
  EXPECT_EQ(std::string(SDL_GetWindowTitle(game->window())), "인지 훈련");
  EXPECT_EQ(game->session_logger().game_key, "choice_game");
  game->start_new_game();
  EXPECT_FALSE(game->level_study_active());
  EXPECT_FALSE(game->study_phase());
  EXPECT_EQ(game->option_rects().size(), 3u);  // one row of three columns
  EXPECT_EQ(game->option_rects()[2].y, game->option_rects()[0].y);
  EXPECT_TRUE(game->level_manager().get_current_trial().image.empty());
  EXPECT_FALSE(game->level_manager().get_current_trial().option_images.has_value());
  game->handle_choice(1);
  EXPECT_EQ(game->total_score(), 1);
  // A frame of the feedback over a three-column question draws, and counts
  // the feedback down by one.
  game->step();
  EXPECT_EQ(game->state(), GameState::FEEDBACK);
  EXPECT_EQ(game->feedback_text(), "맞았습니다.");
  EXPECT_EQ(game->feedback_timer(), 71);
}

TEST(EngineContract, StudyTextOpensTheStudyPhase) {
  TempDir dir;
  const auto game = plain_game(dir, PlainTrial{{"a", "b", "c"}, "?", 1, "먼저 읽어 보세요"},
                               ClassConstants{"t", "k", 2});
  game->start_new_game();
  EXPECT_TRUE(game->study_phase());
  push_mouse(1, 1);
  game->step();
  EXPECT_FALSE(game->study_phase());
  EXPECT_EQ(game->total_trials(), 0);
}

}  // namespace
}  // namespace nuriham
