/*
 * Supplies web_levels_hook for builds without the fixed test level: a default-constructed
 * Game::LevelsWrapper.
 */
#include "app/web_hooks.h"

namespace nuriham {

Game::LevelsWrapper web_levels_hook() { return {}; }

}  // namespace nuriham
