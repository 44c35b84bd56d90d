#include "platform/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nuriham {
namespace {

TEST(Settings, DummyDisplayGivesAWindowWithinBounds) {
  // The dummy driver reports a desktop of its own size; whatever it is, the
  // result must lie in the allowed range.
  const ScreenSize s = get_optimal_screen_size();
  EXPECT_GE(s.width, 1100);
  EXPECT_LE(s.width, 1440);
  EXPECT_GE(s.height, 740);
  EXPECT_LE(s.height, 900);
}

// Linux only. (On Windows the set-up declares the process DPI-aware, which
// Wine, where these tests run, reports of every process anyway.)
#if !defined(_WIN32)
TEST(Platform, AudioDriverDefaultsToPulseOnlyWhenUnset) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  unsetenv("SDL_AUDIODRIVER");
  setup_display_environment();
  ASSERT_NE(std::getenv("SDL_AUDIODRIVER"), nullptr);
  EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "pulseaudio");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setup_display_environment();
  EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}
#endif

}  // namespace
}  // namespace nuriham
