/*
 * Builds the content of each level. start_level resets the counters, draws the shopping list from
 * the word pool, makes one study screen from it, and queues two passes of questions over the list:
 * immediate first, then delayed, each in a new random order. Each question's wrong answers come
 * only from pool words that are not on the list, so exactly one option was shown. next_trial walks
 * the queue and check_answer scores against the current question. All draws share one random
 * engine, so a fixed seed fixes the whole level.
 */
#include "game/levels.h"

#include <algorithm>

namespace nuriham {

StudyScreen::StudyScreen(std::string title_, std::vector<std::string> lines_)
    : title(std::move(title_)), lines(std::move(lines_)) {}

Trial::Trial(std::string answer_, std::vector<std::string> options_, bool is_delayed_)
    : answer(std::move(answer_)), options(std::move(options_)), is_delayed(is_delayed_) {
  const auto it = std::find(options.begin(), options.end(), answer);
  // -1 when the answer is not among the options, as in the empty placeholder question.
  correct_index = it == options.end() ? -1 : static_cast<int>(it - options.begin());
  prompt = std::string(is_delayed ? PROMPT_DELAYED : PROMPT_IMMEDIATE);
}

RandomEngine seeded_random_engine() {
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  return RandomEngine(seq);
}

LevelManager::LevelManager(RandomEngine rng) : rng_(std::move(rng)) {}

void LevelManager::start_level(int level_index) {
  current_level = level_index;
  current_trial_index = 0;
  score = 0;

  // Capped at the pool size; for example level index 7 takes 4 words, so 8 questions are queued, 4
  // immediate and then 4 delayed.
  const auto size =
      std::min<std::size_t>(get_level_config(level_index).list_size, SHOPPING_ITEMS.size());
  shopping_list = sample_without_replacement(
      std::vector<std::string>(SHOPPING_ITEMS.begin(), SHOPPING_ITEMS.end()), size, rng_);

  std::vector<std::string> lines = shopping_list;
  // The study screen lists the words, then a blank line, then the hint.
  lines.emplace_back();
  lines.emplace_back(STUDY_HINT);
  study_screens.clear();
  study_screens.emplace_back(std::string(STUDY_TITLE), std::move(lines));

  trials.clear();
  for (const bool delayed : {false, true}) {
    for (const auto& word : sample_without_replacement(shopping_list, size, rng_)) {
      trials.push_back(make_trial(word, delayed));
    }
  }
  // Never empty: every level config asks for at least 3 words, so at least 6 questions are queued.
  current_trial = trials.front();
}

Trial LevelManager::make_trial(const std::string& answer, bool is_delayed) {
  std::vector<std::string> candidates;
  for (const auto word : SHOPPING_ITEMS) {
    if (std::find(shopping_list.begin(), shopping_list.end(), word) == shopping_list.end()) {
      candidates.emplace_back(word);
    }
  }
  // Three wrong answers are drawn from the pool words not on the list (28 for a 4-word list), then
  // the answer is added and the four are shuffled so its position is random.
  auto options = sample_without_replacement(std::move(candidates), OPTION_COUNT - 1, rng_);
  options.push_back(answer);
  std::shuffle(options.begin(), options.end(), rng_);
  return Trial(answer, std::move(options), is_delayed);
}

const Trial& LevelManager::get_current_trial() const {
  // Before the first level start there is no question; the engine never asks then.
  static const Trial none("", {}, false);
  return current_trial ? *current_trial : none;
}

bool LevelManager::check_answer(int option_index) {
  const bool correct = current_trial && option_index == current_trial->correct_index;
  if (correct) ++score;
  return correct;
}

bool LevelManager::next_trial() {
  ++current_trial_index;
  if (current_trial_index < static_cast<int>(trials.size())) {
    current_trial = trials[current_trial_index];
    return true;
  }
  return false;
}

// Level indices run from 0 to 19, so index 19 is the last.
bool LevelManager::is_last_level() const { return current_level >= TOTAL_LEVELS - 1; }

void LevelManager::next_level() { ++current_level; }

LevelInfo LevelManager::get_level_info() const {
  // Level and question numbers are 1-based for display.
  return {current_level + 1, current_trial_index + 1, static_cast<int>(trials.size()), score};
}

int LevelManager::get_total_levels() const { return TOTAL_LEVELS; }

}  // namespace nuriham
