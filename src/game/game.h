// 누리함: the choice engine with this game's caption, session key, answer
// grid and levels.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/choice_engine.h"
#include "game/levels.h"

namespace nuriham {

class Game : public ChoiceGame {
 public:
  static constexpr ClassConstants CONSTANTS{
      .CAPTION = "누리함",
      .SESSION_NAME = "morvik_30_word_list_delayed_recall",
      .OPTION_COLUMNS = 2,
  };

  // Hands the game's own levels (`own`, presenting `levels`) to the engine in
  // another form; the browser test build fixes the content of level 1 so.
  using LevelsWrapper = std::function<std::unique_ptr<LevelManagerContract>(
      std::unique_ptr<LevelManagerContract> own, LevelManager& levels)>;

  // rng fixes the random draws (tests); by default they are seeded from the platform.
  explicit Game(EngineOptions options = {}, std::optional<RandomEngine> rng = std::nullopt,
                const LevelsWrapper& wrap = {});

  // This game's level manager.
  const LevelManager& levels() const { return *levels_; }

 private:
  struct OwnLevels;
  Game(OwnLevels own, EngineOptions options, const LevelsWrapper& wrap);

  const LevelManager* levels_;
};

}  // namespace nuriham
