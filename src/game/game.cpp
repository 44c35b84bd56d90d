/*
 * Builds this game's level manager inside an engine adapter and hands the adapter, or what the
 * optional wrapper makes of it, to ChoiceGame, keeping a pointer to the manager for levels(); with
 * no rng given, the draws are seeded from the platform.
 */
#include "game/game.h"

namespace nuriham {

using Adapter = LevelManagerAdapter<LevelManager>;

// The levels as the engine will own them, and the manager inside.
struct Game::OwnLevels {
  std::unique_ptr<Adapter> adapter;
  LevelManager* levels;

  explicit OwnLevels(RandomEngine rng)
      : adapter(std::make_unique<Adapter>(std::move(rng))), levels(&adapter->manager()) {}
};

Game::Game(EngineOptions options, std::optional<RandomEngine> rng, const LevelsWrapper& wrap)
    : Game(OwnLevels(rng ? std::move(*rng) : seeded_random_engine()), std::move(options), wrap) {}

// own.levels was taken when the adapter was made; moving the unique_ptr leaves the adapter itself
// in place, so the pointer still reaches its manager.
Game::Game(OwnLevels own, EngineOptions options, const LevelsWrapper& wrap)
    : ChoiceGame(CONSTANTS,
                 wrap ? wrap(std::move(own.adapter), *own.levels)
                      : std::unique_ptr<LevelManagerContract>(std::move(own.adapter)),
                 std::move(options)),
      levels_(own.levels) {}

}  // namespace nuriham
