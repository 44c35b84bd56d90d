#include "web/idle_watch.h"

#include <gtest/gtest.h>

namespace nuriham {
namespace {

// A frame in which nothing happened, with the page holding its state.
FrameActivity quiet() {
  FrameActivity a;
  a.page_current = true;
  return a;
}

struct BusyCase {
  const char* name;
  void (*make_busy)(FrameActivity&);
};

class IdleWatchBusyTest : public ::testing::TestWithParam<BusyCase> {};

// Each kind of activity keeps the game busy, and ends idleness in the frame
// it happens in.
TEST_P(IdleWatchBusyTest, KeepsTheGameBusyAndEndsIdlenessAtOnce) {
  IdleWatch watch(3);
  FrameActivity busy = quiet();
  GetParam().make_busy(busy);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(watch.after_frame(busy)) << "frame " << i;

  for (int i = 0; i < 3; ++i) watch.after_frame(quiet());
  ASSERT_TRUE(watch.idle());
  EXPECT_FALSE(watch.after_frame(busy));
  EXPECT_FALSE(watch.idle());
  // After it, a whole run of quiet frames again.
  EXPECT_FALSE(watch.after_frame(quiet()));
  EXPECT_FALSE(watch.after_frame(quiet()));
  EXPECT_TRUE(watch.after_frame(quiet()));
}

INSTANTIATE_TEST_SUITE_P(
    Activities, IdleWatchBusyTest,
    ::testing::Values(BusyCase{"input", [](FrameActivity& a) { a.input = true; }},
                      BusyCase{"page_action", [](FrameActivity& a) { a.page_action = true; }},
                      BusyCase{"feedback_countdown",
                               [](FrameActivity& a) { a.timer_running = true; }},
                      BusyCase{"page_object_missing_or_not_served",
                               [](FrameActivity& a) { a.page_current = false; }},
                      BusyCase{"new_state_or_pixels", [](FrameActivity& a) { a.changed = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdleWatch, IdleOnlyAfterTheWholeRunOfQuietFrames) {
  IdleWatch watch(10);
  for (int i = 1; i < 10; ++i) EXPECT_FALSE(watch.after_frame(quiet())) << "frame " << i;
  EXPECT_TRUE(watch.after_frame(quiet()));
  EXPECT_TRUE(watch.after_frame(quiet()));  // and stays idle
}

TEST(IdleWatch, AWakeFromThePageStartsTheRunAfresh) {
  IdleWatch watch(2);
  watch.after_frame(quiet());
  watch.after_frame(quiet());
  ASSERT_TRUE(watch.idle());
  watch.wake();
  EXPECT_FALSE(watch.idle());
  EXPECT_FALSE(watch.after_frame(quiet()));
  EXPECT_TRUE(watch.after_frame(quiet()));
}

}  // namespace
}  // namespace nuriham
