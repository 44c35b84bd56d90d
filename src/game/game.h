// 누리함: the choice engine with this game's caption, session key, answer
// grid and levels.
#pragma once

#include <optional>

#include "engine/choice_engine.h"
#include "game/levels.h"

namespace nuriham {

class Game : public ChoiceGame {
 public:
  static constexpr std::string_view CAPTION = "누리함";
  static constexpr std::string_view SESSION_NAME = "morvik_30_word_list_delayed_recall";
  static constexpr int OPTION_COLUMNS = 2;

  // rng fixes the random draws (tests); by default they are seeded from the platform.
  explicit Game(EngineOptions options = {}, std::optional<RandomEngine> rng = std::nullopt);

  // This game's level manager, behind the engine's contract.
  LevelManager& levels();
};

}  // namespace nuriham
