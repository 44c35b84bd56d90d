#include "game/game.h"

namespace nuriham {

using Adapter = LevelManagerAdapter<LevelManager>;

Game::Game(EngineOptions options, std::optional<RandomEngine> rng)
    : ChoiceGame(ClassConstants{CAPTION, SESSION_NAME, OPTION_COLUMNS},
                 std::make_unique<Adapter>(rng ? std::move(*rng) : seeded_random_engine()),
                 std::move(options)) {}

LevelManager& Game::levels() { return static_cast<Adapter&>(*level_manager).manager(); }

}  // namespace nuriham
