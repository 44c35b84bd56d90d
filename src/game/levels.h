// What the game plays: the word pool, the list size of each level, and the
// level manager that draws each level's shopping list, its study screen and
// its questions (an immediate pass, then a delayed pass in a new order with
// new wrong answers).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace nuriham {

inline constexpr std::array<std::string_view, 32> SHOPPING_ITEMS{
    "사과", "배추",   "두부",   "계란", "우유",   "고등어", "감자",   "양파",
    "마늘", "당근",   "미역",   "국수", "참기름", "고추장", "된장",   "김",
    "멸치", "콩나물", "시금치", "버섯", "오이",   "호박",   "밀가루", "설탕",
    "소금", "식초",   "쌀",     "보리", "라면",   "빵",     "사탕",   "우산"};
inline constexpr int OPTION_COUNT = 4;
inline constexpr int TOTAL_LEVELS = 20;

struct LevelConfig {
  int list_size = 3;
};
constexpr LevelConfig get_level_config(int level_index) {
  if (level_index <= 4) return {3};
  if (level_index <= 9) return {4};
  if (level_index <= 14) return {5};
  return {6};
}

inline constexpr std::string_view STUDY_TITLE = "오늘 장볼 것을 외워 보세요";
inline constexpr std::string_view STUDY_HINT = "묶어서 외우면 더 잘 떠오릅니다.";
inline constexpr std::string_view PROMPT_IMMEDIATE = "누리함에 있던 것은 무엇일까요?";
inline constexpr std::string_view PROMPT_DELAYED = "조금 전 목록에 있던 것은 무엇일까요?";

struct StudyScreen {
  std::string title;
  std::vector<std::string> lines;
  std::string image;
  StudyScreen(std::string title, std::vector<std::string> lines);
};

struct Trial {
  std::string answer;
  std::vector<std::string> options;
  int correct_index = -1;
  bool is_delayed = false;
  std::string image;
  std::string prompt;
  std::string study_text;
  Trial(std::string answer, std::vector<std::string> options, bool is_delayed);
};

using RandomEngine = std::mt19937_64;

// A random engine seeded from the platform's entropy source.
RandomEngine seeded_random_engine();

// k distinct elements of pool in random order; every ordered choice is equally
// likely (a partial Fisher-Yates shuffle).
template <class T>
std::vector<T> sample_without_replacement(std::vector<T> pool, std::size_t k, RandomEngine& rng) {
  if (k > pool.size()) k = pool.size();
  for (std::size_t i = 0; i < k; ++i) {
    std::uniform_int_distribution<std::size_t> pick(i, pool.size() - 1);
    std::swap(pool[i], pool[pick(rng)]);
  }
  pool.resize(k);
  return pool;
}

class LevelManager {
 public:
  explicit LevelManager(RandomEngine rng = seeded_random_engine());

  int current_level = 0;
  int current_trial_index = 0;
  int score = 0;
  std::vector<Trial> trials;
  std::optional<Trial> current_trial;
  std::vector<StudyScreen> study_screens;
  std::vector<std::string> shopping_list;

  void start_level(int level_index);
  const Trial& get_current_trial() const;
  bool check_answer(int option_index);
  bool next_trial();
  bool is_last_level() const;
  void next_level();
  LevelInfo get_level_info() const;
  int get_total_levels() const;
  Trial make_trial(const std::string& answer, bool is_delayed);

 private:
  RandomEngine rng_;
};

}  // namespace nuriham
