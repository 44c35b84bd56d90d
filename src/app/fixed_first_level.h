// Level 1 with a fixed list and fixed questions, for tests that must know
// the screen and the right answers (the standard library's distributions
// differ between toolchains, so a seed alone gives different lists on the
// desktop and in the browser). Used by tests and by the browser test build.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"

namespace nuriham {

// Plays the game's own levels, with the content of level index 0 replaced
// by a fixed one after the level has started (the session starts as usual).
class FixedFirstLevel final : public LevelManagerContract {
 public:
  FixedFirstLevel(std::unique_ptr<LevelManagerContract> owner, LevelManager& levels)
      : owner_(std::move(owner)), levels_(levels), view_(levels) {}

  void start_level(int level_index) override {
    view_.start_level(level_index);
    if (level_index != 0) return;
    LevelManager& lm = levels_;
    lm.shopping_list = {"두부", "양파", "김"};
    std::vector<std::string> lines = lm.shopping_list;
    lines.emplace_back();
    lines.emplace_back(STUDY_HINT);
    lm.study_screens.clear();
    lm.study_screens.emplace_back(std::string(STUDY_TITLE), std::move(lines));
    lm.trials = {
        Trial("두부", {"사과", "두부", "우산", "라면"}, false),
        Trial("양파", {"양파", "감자", "빵", "소금"}, false),
        Trial("김", {"버섯", "오이", "김", "쌀"}, false),
        Trial("김", {"김", "설탕", "식초", "보리"}, true),
        Trial("두부", {"당근", "미역", "국수", "두부"}, true),
        Trial("양파", {"마늘", "양파", "계란", "우유"}, true),
    };
    // Step the view onto the first fixed question so it presents it.
    lm.current_trial_index = -1;
    view_.next_trial();
  }
  std::vector<ChoiceStudyScreen> study_screens() const override { return view_.study_screens(); }
  const ChoiceTrial& get_current_trial() const override { return view_.get_current_trial(); }
  bool check_answer(int option_index) override { return view_.check_answer(option_index); }
  bool next_trial() override { return view_.next_trial(); }
  LevelInfo get_level_info() const override { return view_.get_level_info(); }
  bool is_last_level() const override { return view_.is_last_level(); }
  void next_level() override { view_.next_level(); }
  int current_level() const override { return view_.current_level(); }

 private:
  std::unique_ptr<LevelManagerContract> owner_;  // keeps the game's levels alive
  LevelManager& levels_;
  LevelManagerAdapter<LevelManager&> view_;
};

// The wrapper that gives a game the fixed level 1:
// Game(options, rng, fixed_first_level()).
inline Game::LevelsWrapper fixed_first_level() {
  return [](std::unique_ptr<LevelManagerContract> own, LevelManager& levels) {
    return std::make_unique<FixedFirstLevel>(std::move(own), levels);
  };
}

}  // namespace nuriham
