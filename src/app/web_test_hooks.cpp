// Browser test build only: level 1 always plays the same list and questions.
#include "app/fixed_first_level.h"
#include "app/web_hooks.h"

namespace nuriham {

void install_web_test_hooks(Game& game) { install_fixed_first_level(game); }

}  // namespace nuriham
