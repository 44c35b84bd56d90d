/*
 * Checks when the program prefers SDL's native window framebuffer to a software OpenGL renderer.
 * It tests which renderer strings count as software rasterisers, and that the decision neither
 * overrides a framebuffer-acceleration hint that is already set nor acts under the dummy video
 * driver.
 */
#include "platform/framebuffer_path.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace nuriham {
namespace {

TEST(FramebufferPath, SoftwareRasterisersAreKnownByTheirRendererString) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // Matching finds the name anywhere in the string and ignores case, so capitalised llvmpipe and
  // softpipe after a prefix both count, while hardware drivers that mention LLVM do not.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"LLVMPIPE", true},
      {"softpipe", true},
      {"Gallium 0.4 on softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI software rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", false},
      {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_software_gl_renderer(c.renderer), c.software) << c.renderer;
  }
}

// The hint is the user's to set; and only X11 has two paths to choose from.
TEST(FramebufferPath, LeavesTheUsersHintAndOtherVideoDriversAlone) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  EXPECT_FALSE(prefer_native_framebuffer_over_software_gl());
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "1");

  // Once the hint is cleared, the dummy driver asserted next is not X11, so the function declines
  // and must still leave the hint unset.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  ASSERT_EQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), nullptr);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
  EXPECT_FALSE(prefer_native_framebuffer_over_software_gl());
  EXPECT_EQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace nuriham
