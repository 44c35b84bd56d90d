// A seam for the browser test build: the release page links an empty
// version, the test page one that fixes the content of level 1.
#pragma once

#include "game/game.h"

namespace nuriham {

// How the browser entry's game gets its levels: as they are, or wrapped.
Game::LevelsWrapper web_levels_hook();

}  // namespace nuriham
