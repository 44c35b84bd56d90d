#include "web/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace nuriham {
namespace {

struct Display {
  const char* name;
  double hz;
  double jitter_ms;  // each timestamp moves by up to this much either way
  int min_frames;    // game frames expected in 10 s
  int max_frames;
};

class FramePacerTest : public ::testing::TestWithParam<Display> {};

// Ten seconds of animation frames: the game runs close to 60 frames a
// second on fast displays, and every frame on a 60 Hz one.
TEST_P(FramePacerTest, RunsAtMostSixtyFramesASecond) {
  const Display& d = GetParam();
  FramePacer pacer(60);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> jitter(-d.jitter_ms, d.jitter_ms);
  const int ticks = static_cast<int>(10 * d.hz);
  int ran = 0;
  int max_gap_ticks = 0;
  int since = 0;
  for (int i = 0; i < ticks; ++i) {
    const double t = 1000.0 + i * 1000.0 / d.hz + jitter(rng);
    ++since;
    if (pacer.due(t)) {
      ++ran;
      if (i > 0) max_gap_ticks = std::max(max_gap_ticks, since);
      since = 0;
    }
  }
  EXPECT_GE(ran, d.min_frames) << d.name;
  EXPECT_LE(ran, d.max_frames) << d.name;
  // No frame is skipped for long: at most one refresh more than the ratio.
  EXPECT_LE(max_gap_ticks, static_cast<int>(std::ceil(d.hz / 60.0)) + 1) << d.name;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacerTest,
    ::testing::Values(Display{"hz60", 60, 0.0, 600, 600}, Display{"hz60_jitter", 60, 1.5, 600, 600},
                      Display{"hz120", 120, 0.5, 595, 601}, Display{"hz144", 144, 0.5, 590, 601},
                      Display{"hz240", 240, 0.3, 590, 601}, Display{"hz30", 30, 0.5, 300, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramePacer, StallDoesNotCauseABurst) {
  FramePacer pacer(60);
  double t = 0.0;
  for (int i = 0; i < 10; ++i, t += 1000.0 / 60) ASSERT_TRUE(pacer.due(t));
  t += 5000.0;  // a hidden tab: no frames for five seconds
  ASSERT_TRUE(pacer.due(t));
  // At 120 Hz right after the stall, every other refresh runs, not all of them.
  int ran = 0;
  for (int i = 1; i <= 20; ++i) ran += pacer.due(t + i * 1000.0 / 120) ? 1 : 0;
  EXPECT_EQ(ran, 10);
}

}  // namespace
}  // namespace nuriham
