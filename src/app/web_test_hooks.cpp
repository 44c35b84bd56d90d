// Browser test build only: level 1 always plays the same list and questions.
#include "app/fixed_first_level.h"
#include "app/web_hooks.h"

namespace nuriham {

Game::LevelsWrapper web_levels_hook() { return fixed_first_level(); }

}  // namespace nuriham
