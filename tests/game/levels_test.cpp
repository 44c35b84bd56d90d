/*
 * Tests LevelManager's levels. start_level draws a shopping list from the pool, builds study
 * screens and two passes of trials, one immediate and one delayed, and resets score and position.
 * check_answer and next_trial then walk the trials in order. The sampling tests check
 * statistically that draws and list order are uniformly random, and the content test fixes how
 * list size grows with the level index, clamped at both ends.
 */
#include "game/levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace nuriham {
namespace {

// Linear search of the current list. Used to count how many options of a trial are list words.
bool on_list(const LevelManager& lm, const std::string& w) {
  return std::find(lm.shopping_list.begin(), lm.shopping_list.end(), w) != lm.shopping_list.end();
}

TEST(Levels, LevelZeroRightAfterStart) {
  LevelManager lm(RandomEngine(1));
  lm.start_level(0);
  EXPECT_EQ(lm.shopping_list.size(), 3u);
  ASSERT_EQ(lm.study_screens.size(), 1u);
  const auto& s = lm.study_screens[0];
  EXPECT_EQ(s.title, "오늘 장볼 것을 외워 보세요");
  ASSERT_EQ(s.lines.size(), 5u);
  // The first three study lines are the list words in list order. A blank line and a tip follow.
  EXPECT_TRUE(std::equal(lm.shopping_list.begin(), lm.shopping_list.end(), s.lines.begin()));
  EXPECT_EQ(s.lines[3], "");
  EXPECT_EQ(s.lines[4], "묶어서 외우면 더 잘 떠오릅니다.");
  EXPECT_EQ(s.image, "");
  EXPECT_EQ(lm.trials.size(), 6u);
  // Reading the two uses of LevelInfo in this file, its fields are the level number counted from
  // 1, the question number counted from 1, the total number of questions and the score. At level
  // index 0 that gives 1, 1, 6 and 0.
  EXPECT_EQ(lm.get_level_info(), (LevelInfo{1, 1, 6, 0}));
}

// Over many seeded draws at every level: each pass asks every list word once,
// options are four distinct words with exactly one on the list, the prompt
// matches the pass.
TEST(Levels, EveryDrawKeepsTheRules) {
  // Forty seeds across all twenty levels, so a rule broken only by some draws still shows up.
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    LevelManager lm{RandomEngine(seed)};
    for (int level = 0; level < TOTAL_LEVELS; ++level) {
      lm.start_level(level);
      const auto size = static_cast<std::size_t>(get_level_config(level).list_size);
      ASSERT_EQ(lm.shopping_list.size(), size);
      ASSERT_EQ(std::set<std::string>(lm.shopping_list.begin(), lm.shopping_list.end()).size(),
                size);
      ASSERT_EQ(lm.trials.size(), 2 * size);
      for (int pass = 0; pass < 2; ++pass) {
        std::multiset<std::string> asked;
        for (std::size_t i = 0; i < size; ++i) {
          // Trials hold the first pass in the first `size` slots and the delayed pass after it.
          const Trial& t = lm.trials[pass * size + i];
          asked.insert(t.answer);
          EXPECT_EQ(t.is_delayed, pass == 1);
          EXPECT_EQ(t.prompt, pass == 1 ? "조금 전 목록에 있던 것은 무엇일까요?"
                                        : "누리함에 있던 것은 무엇일까요?");
          ASSERT_EQ(t.options.size(), 4u);
          EXPECT_EQ(std::set<std::string>(t.options.begin(), t.options.end()).size(), 4u);
          // Exactly one option is a list word, so the three wrong options are always drawn from
          // off the list.
          EXPECT_EQ(std::count_if(t.options.begin(), t.options.end(),
                                  [&](const std::string& o) { return on_list(lm, o); }),
                    1);
          ASSERT_GE(t.correct_index, 0);
          EXPECT_EQ(t.options[t.correct_index], t.answer);
          EXPECT_TRUE(t.image.empty());
          EXPECT_TRUE(t.study_text.empty());
        }
        EXPECT_EQ(asked,
                  std::multiset<std::string>(lm.shopping_list.begin(), lm.shopping_list.end()));
      }
    }
  }
}

TEST(Levels, AnsweringAndMovingThroughALevel) {
  LevelManager lm(RandomEngine(3));
  lm.start_level(5);
  // Level index 5 has a list of four, giving eight questions.
  EXPECT_EQ(lm.get_level_info().total_questions, 8);
  int expected = 0;
  for (int q = 0; q < 8; ++q) {
    EXPECT_EQ(lm.get_level_info().question, q + 1);
    const int right = lm.get_current_trial().correct_index;
    // Questions 0, 3 and 6 are answered wrong, so five of the eight are right and the final score
    // is 5.
    const int answer = (q % 3 == 0) ? (right + 1) % 4 : right;
    EXPECT_EQ(lm.check_answer(answer), answer == right);
    if (answer == right) ++expected;
    // Out-of-range choices return false and leave the score alone. The score check right after
    // would catch any change.
    EXPECT_FALSE(lm.check_answer(-1));
    EXPECT_FALSE(lm.check_answer(4));
    EXPECT_EQ(lm.score, expected);
    // next_trial returns false only when moving past the last trial.
    EXPECT_EQ(lm.next_trial(), q < 7);
  }
  // After the last next_trial the question number reads 9, one past the total, while the current
  // trial stays the last one.
  EXPECT_EQ(lm.get_level_info(), (LevelInfo{6, 9, 8, expected}));
  EXPECT_EQ(lm.get_current_trial().answer, lm.trials.back().answer);
}

TEST(Levels, RestartingALevelReplacesEverything) {
  LevelManager lm(RandomEngine(11));
  lm.start_level(0);
  lm.check_answer(lm.get_current_trial().correct_index);
  lm.next_trial();
  const auto first_list = lm.shopping_list;
  bool changed = false;
  // Up to ten restarts are allowed, since a single new draw could repeat the same list by chance.
  for (int i = 0; i < 10 && !changed; ++i) {
    lm.start_level(0);
    changed = lm.shopping_list != first_list;
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(lm.score, 0);
  EXPECT_EQ(lm.current_trial_index, 0);
  EXPECT_EQ(lm.get_current_trial().answer, lm.trials.front().answer);
}

TEST(Levels, LastLevelAndNextLevel) {
  LevelManager lm(RandomEngine(2));
  for (int i = 0; i < 19; ++i) {
    lm.current_level = i;
    EXPECT_FALSE(lm.is_last_level()) << i;
  }
  lm.current_level = 19;
  EXPECT_TRUE(lm.is_last_level());
  // next_level goes past the last index to 20 without clamping.
  lm.next_level();
  EXPECT_EQ(lm.current_level, 20);
  EXPECT_EQ(lm.get_total_levels(), 20);
}

// Sampling must give every ordered choice the same chance (the source order
// must not survive). Drawing 2 of 3 has six ordered outcomes; a chi-square
// test with a generous bound catches a biased or order-keeping sampler.
TEST(Sampling, EveryOrderedChoiceIsEquallyLikely) {
  RandomEngine rng(12345);
  const std::vector<int> pool{0, 1, 2};
  std::map<std::pair<int, int>, int> counts;
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) {
    const auto s = sample_without_replacement(pool, 2, rng);
    ASSERT_EQ(s.size(), 2u);
    ASSERT_NE(s[0], s[1]);
    ++counts[{s[0], s[1]}];
  }
  // All six ordered pairs must occur. A sampler that kept the source order would give only three.
  ASSERT_EQ(counts.size(), 6u);
  const double expected = draws / 6.0;
  double chi2 = 0;
  for (const auto& [k, n] : counts) chi2 += (n - expected) * (n - expected) / expected;
  // The expected count is 60000 / 6 = 10000 per ordered pair.
  EXPECT_LT(chi2, 30.0);  // 5 degrees of freedom: p < 1e-5 beyond this
}

// The level's list order, as shown on the study screen, is random too: over
// many starts each pool word appears first about equally often, and a word
// that appears before another in the pool comes after it about half the time.
TEST(Sampling, StudyListOrderIsRandom) {
  LevelManager lm(RandomEngine(99));
  std::map<std::string, int> first;
  int inverted = 0;
  int pairs = 0;
  const int starts = 16000;
  // Each start of level 0 draws three of the 32 pool words. `pairs` ends equal to `starts`.
  for (int i = 0; i < starts; ++i) {
    lm.start_level(0);
    ++first[lm.shopping_list[0]];
    auto pos = [](const std::string& w) {
      return std::find(SHOPPING_ITEMS.begin(), SHOPPING_ITEMS.end(), w) - SHOPPING_ITEMS.begin();
    };
    ++pairs;
    if (pos(lm.shopping_list[0]) > pos(lm.shopping_list[1])) ++inverted;
  }
  EXPECT_EQ(first.size(), 32u);
  // The expected count is 16000 / 32 = 500 per word, with a tolerance of 35%, which is 175.
  for (const auto& [w, n] : first) EXPECT_NEAR(n, starts / 32.0, starts / 32.0 * 0.35) << w;
  EXPECT_NEAR(static_cast<double>(inverted) / pairs, 0.5, 0.03);
}

TEST(Content, ListSizePerLevel) {
  // List size steps up every five levels. Indices below 0 give the smallest size, 3, and indices
  // past 19 give the largest, 6.
  const std::pair<int, int> cases[] = {{-3, 3}, {0, 3},  {4, 3},  {5, 4},  {9, 4},
                                       {10, 5}, {14, 5}, {15, 6}, {19, 6}, {25, 6}};
  for (const auto& [index, size] : cases) {
    EXPECT_EQ(get_level_config(index).list_size, size) << "level index " << index;
  }
  EXPECT_EQ(SHOPPING_ITEMS.size(), 32u);
  EXPECT_EQ(std::set<std::string_view>(SHOPPING_ITEMS.begin(), SHOPPING_ITEMS.end()).size(), 32u);
}

}  // namespace
}  // namespace nuriham
