#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/frame_clock.h"

namespace nuriham {
namespace {

// Pacing only ever lengthens frames, so a lower bound on the time of many
// frames is safe to check on a slow or busy machine.
TEST(FrameClock, NeverRunsFasterThanSixtyFrames) {
  FrameClock clock(true);
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i <= 30; ++i) clock.tick(60);
  const double seconds =
      static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  // 30 frame periods, less at most one millisecond of early wake-up.
  EXPECT_GE(seconds, 30.0 / 60.0 - 0.002);
}

TEST(FrameClock, WithoutPacingItDoesNotWait) {
  FrameClock clock(false);
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < 1000; ++i) clock.tick(60);
  const double seconds =
      static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  EXPECT_LT(seconds, 16.0 / 60.0);  // far below the 1000 frames' paced time
}

}  // namespace
}  // namespace nuriham
