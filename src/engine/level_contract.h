// What the engine knows of a game's levels: the level-manager contract, and
// the engine's view of a trial and of a study screen.
//
// A game's own level manager, trial and study-screen types need not derive
// from anything here: LevelManagerAdapter reads them by member name and fills
// in the defaults for the optional members a game leaves out (no image, no
// study text, no option images, no study screens).
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/types.h"

namespace nuriham {

struct ChoiceTrial {
  std::vector<std::string> options;
  std::string prompt;
  int correct_index = 0;
  std::string image;                                      // optional; empty when the game has none
  std::string study_text;                                 // optional; empty when the game has none
  std::optional<std::vector<std::string>> option_images;  // optional; absent by default
};

struct ChoiceStudyScreen {
  std::string title;
  std::vector<std::string> lines;
  std::string image;
};

class LevelManagerContract {
 public:
  virtual ~LevelManagerContract() = default;
  virtual void start_level(int level_index) = 0;
  // The level's study screens, read once right after start_level.
  virtual std::vector<ChoiceStudyScreen> study_screens() const = 0;
  virtual const ChoiceTrial& get_current_trial() const = 0;
  virtual bool check_answer(int option_index) = 0;
  virtual bool next_trial() = 0;
  virtual LevelInfo get_level_info() const = 0;
  virtual bool is_last_level() const = 0;
  virtual void next_level() = 0;
  virtual int current_level() const = 0;
};

namespace detail {

template <class T>
std::string optional_text(const T& v) {
  if constexpr (requires { v.has_value(); }) {
    return v.has_value() ? std::string(*v) : std::string();
  } else if constexpr (std::is_pointer_v<T>) {
    return v ? std::string(v) : std::string();
  } else {
    return std::string(v);
  }
}

template <class Trial>
ChoiceTrial view_of_trial(const Trial& t) {
  ChoiceTrial v;
  v.options.assign(t.options.begin(), t.options.end());
  v.prompt = std::string(t.prompt);
  v.correct_index = t.correct_index;
  if constexpr (requires { t.image; }) v.image = optional_text(t.image);
  if constexpr (requires { t.study_text; }) v.study_text = optional_text(t.study_text);
  if constexpr (requires { t.option_images; }) {
    if constexpr (requires { t.option_images.has_value(); }) {
      if (t.option_images)
        v.option_images.emplace(t.option_images->begin(), t.option_images->end());
    } else {
      v.option_images.emplace(t.option_images.begin(), t.option_images.end());
    }
  }
  return v;
}

template <class Screen>
ChoiceStudyScreen view_of_study_screen(const Screen& s) {
  ChoiceStudyScreen v;
  if constexpr (requires { s.title; }) v.title = optional_text(s.title);
  if constexpr (requires { s.lines; }) {
    if constexpr (requires { s.lines.has_value(); }) {
      if (s.lines) v.lines.assign(s.lines->begin(), s.lines->end());
    } else {
      v.lines.assign(s.lines.begin(), s.lines.end());
    }
  }
  if constexpr (requires { s.image; }) v.image = optional_text(s.image);
  return v;
}

}  // namespace detail

// Presents a game's level manager LM to the engine through the contract.
template <class LM>
class LevelManagerAdapter final : public LevelManagerContract {
 public:
  template <class... Args>
  explicit LevelManagerAdapter(Args&&... args) : lm_(std::forward<Args>(args)...) {}

  LM& manager() { return lm_; }
  const LM& manager() const { return lm_; }

  void start_level(int level_index) override {
    lm_.start_level(level_index);
    refresh_trial();
  }
  std::vector<ChoiceStudyScreen> study_screens() const override {
    std::vector<ChoiceStudyScreen> out;
    if constexpr (requires { lm_.study_screens; }) {
      if constexpr (requires { lm_.study_screens.has_value(); }) {
        if (!lm_.study_screens) return out;
        for (const auto& s : *lm_.study_screens) out.push_back(detail::view_of_study_screen(s));
      } else {
        for (const auto& s : lm_.study_screens) out.push_back(detail::view_of_study_screen(s));
      }
    }
    return out;
  }
  const ChoiceTrial& get_current_trial() const override { return trial_; }
  bool check_answer(int option_index) override { return lm_.check_answer(option_index); }
  bool next_trial() override {
    const bool more = lm_.next_trial();
    if (more) refresh_trial();
    return more;
  }
  LevelInfo get_level_info() const override { return lm_.get_level_info(); }
  bool is_last_level() const override { return lm_.is_last_level(); }
  void next_level() override { lm_.next_level(); }
  int current_level() const override { return lm_.current_level; }

 private:
  void refresh_trial() { trial_ = detail::view_of_trial(lm_.get_current_trial()); }

  LM lm_;
  ChoiceTrial trial_;
};

}  // namespace nuriham
