#include "app/web_hooks.h"

namespace nuriham {

void install_web_test_hooks(Game&) {}

}  // namespace nuriham
