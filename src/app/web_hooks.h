// A seam for the browser test build: the release page links an empty
// version, the test page one that fixes the content of level 1.
#pragma once

namespace nuriham {

class Game;

void install_web_test_hooks(Game& game);

}  // namespace nuriham
