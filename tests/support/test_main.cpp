// The tests' own main, not SDL's program entry.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/sdl_runtime.h"

namespace {

// SDL runs for the whole test program, as it does for the whole game.
class SdlForTheTests : public ::testing::Environment {
 public:
  void SetUp() override { sdl_.emplace(); }
  void TearDown() override { sdl_.reset(); }

 private:
  std::optional<nuriham::SdlRuntime> sdl_;
};

// Each test starts with SDL's event queue empty, whatever the one before left.
class EmptyEventQueue : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Every test runs on SDL's off-screen video driver unless told otherwise.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new SdlForTheTests);
  ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyEventQueue);
  return RUN_ALL_TESTS();
}
