// The frame drawn only where it changed: after every step of a game, what the
// window shows equals the frame drawn whole; a screen that does not change
// presents nothing; a window of another size shows the whole frame scaled,
// and a press on what it shows answers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_fixture.h"
#include "support/pixels.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

// ---- the changed regions of two described frames ----

TEST(ChangedRegions, OnlyWhatDiffersAndNothingForTheSameFrame) {
  const auto image =
      share(SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888)));
  auto base = [&](Frame& f) {
    f.fill(f.bounds(), COLORS.BACKGROUND);
    f.rounded_fill(Rect{100, 100, 200, 100}, COLORS.WHITE, 18);
    f.image(image, 40, 40);
  };
  Frame a(800, 600), b(800, 600);
  base(a);
  base(b);
  EXPECT_TRUE(changed_regions(a, b).empty());
  // One command changed in place: its old and new rectangles.
  b.clear();
  b.fill(b.bounds(), COLORS.BACKGROUND);
  b.rounded_fill(Rect{100, 100, 200, 100}, COLORS.ACCENT, 18);
  b.image(image, 40, 40);
  EXPECT_EQ(changed_regions(a, b), (std::vector<Rect>{{100, 100, 200, 100}}));
  // A command added at the end (a toast): its rectangle alone.
  b.clear();
  base(b);
  b.layer(Rect{500, 500, 100, 50}, ColorRGBA{255, 255, 255, 222});
  EXPECT_EQ(changed_regions(a, b), (std::vector<Rect>{{500, 500, 100, 50}}));
  // ... and taken away again.
  EXPECT_EQ(changed_regions(b, a), (std::vector<Rect>{{500, 500, 100, 50}}));
  // A moved picture: where it was and where it is now.
  b.clear();
  b.fill(b.bounds(), COLORS.BACKGROUND);
  b.rounded_fill(Rect{100, 100, 200, 100}, COLORS.WHITE, 18);
  b.image(image, 700, 500);
  const auto moved = changed_regions(a, b);
  EXPECT_EQ(moved, (std::vector<Rect>{{40, 40, 10, 10}, {700, 500, 10, 10}}));
}

TEST(ChangedRegions, MergedIntoFewRectanglesCoveringThemAll) {
  std::vector<Rect> many;
  for (int i = 0; i < 20; ++i) many.push_back(Rect{i * 50, (i % 3) * 200, 10, 10});
  const auto merged = merge_rects(many, 4);
  ASSERT_LE(merged.size(), 4u);
  for (const Rect& r : many) {
    EXPECT_TRUE(std::any_of(merged.begin(), merged.end(), [&](const Rect& m) {
      return intersect(m, r) == r;
    })) << r;
  }
  // Overlapping ones become one.
  EXPECT_EQ(merge_rects({{0, 0, 10, 10}, {5, 5, 10, 10}, {100, 100, 1, 1}}, 8),
            (std::vector<Rect>{{0, 0, 15, 15}, {100, 100, 1, 1}}));
}

// ---- the real game ----

// Whether what the game shows equals its current frame drawn whole afresh.
void expect_same_as_whole(ChoiceGame& g, const std::string& step) {
  SDL_Surface* shown = g.screen();
  ASSERT_NE(shown, nullptr) << step;
  const SurfacePtr whole(
      SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, shown->format->format));
  ASSERT_TRUE(whole);
  SDL_FillRect(whole.get(), nullptr, SDL_MapRGB(whole->format, 255, 0, 255));
  rasterise(g.canvas().shown(), whole.get());
  ASSERT_EQ(different_pixels(shown, whole.get()), 0) << step;
}

class FrameUpdates : public ::testing::TestWithParam<ScreenSize> {
 protected:
  // One frame with the inputs queued, then the comparison.
  void step(Game& g, const std::string& what) {
    g.step();
    expect_same_as_whole(g, what);
    ++steps_;
  }
  TempDir dir_;
  int steps_ = 0;
};

TEST_P(FrameUpdates, EveryStepOfAGameEqualsTheWholeFrame) {
  auto game = make_game(dir_.path(), GetParam(), 5);
  Game& g = *game;
  step(g, "menu");
  step(g, "menu again");
  push_key(SDLK_i);
  step(g, "guide");
  for (int i = 0; i < 5; ++i) {
    push_wheel(-1);
    step(g, "guide scrolled down " + std::to_string(i + 1));
  }
  push_wheel(3);
  step(g, "guide scrolled back up");
  push_key(SDLK_ESCAPE);
  step(g, "menu after the guide");
  push_key(SDLK_SPACE);
  step(g, "study screen");
  push_key(SDLK_SPACE);
  step(g, "question");
  for (SDL_Keycode key : {SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_UP, SDLK_DOWN}) {
    push_key(key);
    step(g, "focus moved");
  }
  // Answer every question of the first level by keys, right and wrong in
  // turn, through each toast frame by frame.
  int answers = 0;
  while (g.state() == GameState::PLAYING || g.state() == GameState::FEEDBACK) {
    if (g.state() == GameState::PLAYING) {
      if (g.level_study_active() || g.study_phase()) {
        push_key(SDLK_SPACE);
        step(g, "past the study");
        continue;
      }
      if (answers % 2 == 1) push_key(SDLK_RIGHT);
      push_key(SDLK_RETURN);
      ++answers;
      step(g, "answer " + std::to_string(answers) + ", toast starts");
      continue;
    }
    step(g, "toast of answer " + std::to_string(answers));
  }
  ASSERT_EQ(g.state(), GameState::LEVEL_COMPLETE);
  step(g, "level summary");
  push_key(SDLK_SPACE);
  step(g, "second level");
  // The last level, from its six-word list to the final summary.
  start_level_by_moves(g, 19);
  step(g, "study screen of the last level");
  while (g.pass_study()) step(g, "next study screen");
  step(g, "first question of the last level");
  while (g.state() == GameState::PLAYING) {
    push_key(SDLK_RETURN);
    step(g, "answer");
    skip_to_last_feedback_frame(g);
    expect_same_as_whole(g, "last toast frame");
    step(g, "after the toast");
    while (g.pass_study()) step(g, "past the study");
  }
  ASSERT_EQ(g.state(), GameState::GAME_COMPLETE);
  step(g, "final summary");
  push_key(SDLK_SPACE);
  step(g, "menu after the game");
  EXPECT_GT(steps_, 100);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameUpdates,
                         ::testing::Values(ScreenSize{1440, 900}, ScreenSize{1100, 740}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// Counts the frames SDL's off-screen video driver presents: with
// SDL_VIDEO_DUMMY_SAVE_FRAMES set it writes each presented window surface
// to a BMP file in the working directory.
class PresentedFiles {
 public:
  explicit PresentedFiles(const std::filesystem::path& dir)
      : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
    dir_ = dir;
    setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
  }
  ~PresentedFiles() {
    unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
    std::filesystem::current_path(old_);
  }
  PresentedFiles(const PresentedFiles&) = delete;
  PresentedFiles& operator=(const PresentedFiles&) = delete;
  int count() const {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      n += entry.path().extension() == ".bmp" ? 1 : 0;
    }
    return n;
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

TEST(StaticScreen, PresentsNothingAfterItsFirstFrame) {
  TempDir logs, frames;
  auto game = make_game(logs.path());
  PresentedFiles presented(frames.path());
  game->step();
  ASSERT_EQ(presented.count(), 1);
  for (int i = 0; i < 60; ++i) game->step();
  EXPECT_EQ(presented.count(), 1) << "the menu presented again without a change";
  // A change presents once; an exposed window presents the whole frame once.
  push_key(SDLK_i);
  game->step();
  EXPECT_EQ(presented.count(), 2);
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  push(exposed);
  for (int i = 0; i < 60; ++i) game->step();
  EXPECT_EQ(presented.count(), 3);
  EXPECT_EQ(game->canvas().presents(), 3);
}

// ---- scaled windows ----

struct WindowCase {
  int width, height;
  Rect shown;
};

class ScaledWindow : public ::testing::TestWithParam<WindowCase> {
 protected:
  // A game on a question, its window set to the case's size.
  std::unique_ptr<Game> question_in_window() {
    auto game = make_game(dir_.path());
    game->start_new_game();
    while (game->pass_study()) {
    }
    SDL_SetWindowSize(game->window(), GetParam().width, GetParam().height);
    game->step();
    return game;
  }
  // The window position of the centre of a frame rectangle.
  static ScreenPos window_centre(const Viewport& v, const Rect& r) {
    const double x = v.shown.x + (r.centerx() + 0.5) * v.shown.width / v.layout_width;
    const double y = v.shown.y + (r.centery() + 0.5) * v.shown.height / v.layout_height;
    return ScreenPos{static_cast<int>(x), static_cast<int>(y)};
  }
  TempDir dir_;
};

TEST_P(ScaledWindow, TheWholeFrameShowsLetterboxed) {
  auto game = question_in_window();
  const Viewport v = game->canvas().viewport();
  ASSERT_EQ(v.shown, GetParam().shown);
  SDL_Surface* window = SDL_GetWindowSurface(game->window());
  ASSERT_EQ(window->w, GetParam().width);
  // Margins in the background colour round the frame.
  for (const ScreenPos p : {ScreenPos{0, 0}, ScreenPos{window->w - 1, window->h - 1}}) {
    if (!v.shown.contains(p.x, p.y)) {
      EXPECT_EQ(pixel_at(window, p.x, p.y), COLORS.BACKGROUND);
    }
  }
  // Every answer button's border and the rightmost one's label are in sight:
  // the frame's right edge lies inside the window.
  EXPECT_LE(v.shown.right(), window->w);
  EXPECT_LE(v.shown.bottom(), window->h);
  const Rect& last = game->option_rects().back();
  const ScreenPos centre = window_centre(v, last);
  const int edge = v.shown.y + (last.top() * v.shown.height) / 900;
  bool border = false;
  for (int y = edge - 2; y <= edge + 6; ++y) {
    border = border || channel_distance(pixel_at(window, centre.x, y), COLORS.PANEL_BORDER) <= 3;
  }
  EXPECT_TRUE(border) << "the top edge of the last answer near y = " << edge;
  // The window shows the frame: its centre pixel is the frame's.
  const Color frame_centre = pixel_at(game->screen(), 720, 450);
  const ScreenPos mid = window_centre(v, Rect{720, 450, 1, 1});
  EXPECT_LE(channel_distance(pixel_at(window, mid.x, mid.y), frame_centre), 8);
}

TEST_P(ScaledWindow, APressOnTheScaledAnswerAnswersIt) {
  for (const bool touch : {false, true}) {
    auto game = question_in_window();
    const Viewport v = game->canvas().viewport();
    const int answer = 3;
    ASSERT_GT(static_cast<int>(game->option_rects().size()), answer);
    const ScreenPos at = window_centre(v, game->option_rects()[answer]);
    if (touch) {
      push_finger(static_cast<float>((at.x + 0.5) / v.window_width),
                  static_cast<float>((at.y + 0.5) / v.window_height));
    } else {
      push_mouse(at.x, at.y);
    }
    game->step();
    ASSERT_EQ(game->state(), GameState::FEEDBACK) << (touch ? "touch" : "mouse");
    EXPECT_EQ(game->total_trials(), 1);
    const bool right = game->level_manager().get_current_trial().correct_index == answer;
    EXPECT_EQ(game->total_score(), right ? 1 : 0) << (touch ? "touch" : "mouse");
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScaledWindow,
                         ::testing::Values(WindowCase{1000, 700, {0, 37, 1000, 625}},
                                           WindowCase{1920, 1080, {96, 0, 1728, 1080}},
                                           WindowCase{3000, 2000, {0, 62, 3000, 1875}}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace nuriham
