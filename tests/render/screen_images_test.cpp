// Writes a PNG of every screen at the largest and the smallest window into
// screens/ beside the test program, for a person to look at; each image is
// also checked to be a whole frame of the window's size.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace nuriham {
namespace {

using namespace nuriham::testing;

class ScreenImages : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void shoot(Game& g, const std::string& name) {
    g.step();
    const ScreenSize size = GetParam();
    const auto dir = resource_dir() / "screens";
    std::filesystem::create_directories(dir);
    const auto file = dir / (std::to_string(size.width) + "x" + std::to_string(size.height) + "-" +
                             name + ".png");
    ASSERT_EQ(IMG_SavePNG(g.screen(), file.string().c_str()), 0) << IMG_GetError();
    const SurfacePtr back(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, size.width);
    EXPECT_EQ(back->h, size.height);
  }
  TempDir dir_;
};

TEST_P(ScreenImages, EveryScreen) {
  auto game = make_game(dir_.path(), GetParam(), 5);
  Game& g = *game;
  shoot(g, "menu");
  push_key(SDLK_i);
  shoot(g, "guide");
  push_wheel(-4);
  shoot(g, "guide-scrolled");
  push_key(SDLK_ESCAPE);
  push_key(SDLK_SPACE);
  shoot(g, "study-3-words");
  push_key(SDLK_SPACE);
  shoot(g, "question");
  push_key(SDLK_RIGHT);
  push_key(SDLK_DOWN);
  shoot(g, "question-focus-3");
  push_key(SDLK_RETURN);
  shoot(g, "question-toast");
  run_out_feedback(g);
  // The longest list: level 16 onwards has six words. Of the game's 180
  // answers, two of level 16's and seven later ones are wrong.
  const WrongAt wrong = [](int n) {
    static constexpr int kWrong[] = {120, 125, 135, 145, 150, 160, 165, 170, 179};
    return std::find(std::begin(kWrong), std::end(kWrong), n) != std::end(kWrong);
  };
  start_level_by_moves(g, 15, wrong);
  shoot(g, "study-6-words");
  play_level_by_moves(g, wrong);
  ASSERT_EQ(g.summary_lines(), std::vector<std::string>{"이번 단계 점수 10 / 12"});
  shoot(g, "level-summary");
  do {
    g.go_next_level();
    play_level_by_moves(g, wrong);
  } while (g.state() == GameState::LEVEL_COMPLETE);
  ASSERT_EQ(g.total_score(), 171);
  shoot(g, "final-summary");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenImages,
                         ::testing::Values(ScreenSize{1440, 900}, ScreenSize{1100, 740}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace nuriham
