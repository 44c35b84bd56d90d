// The icon loader: pictures fitted to a size, smoothly, and remembered, the
// failures too.
#include "render/icons.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "support/game_fixture.h"

namespace nuriham {
namespace {

using testing::TempDir;

SurfacePtr test_image(int w, int h) {
  SurfacePtr img(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_LockSurface(img.get());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(img->pixels) + y * img->pitch);
    for (int x = 0; x < w; ++x) {
      // Left half: a one-pixel black/white checkerboard; right half: red,
      // whose right quarter is fully transparent (black underneath).
      if (x < w / 2) {
        row[x] = ((x + y) % 2 == 0) ? 0xff000000u : 0xffffffffu;
      } else {
        row[x] = x < 3 * w / 4 ? 0xffff0000u : 0x00000000u;
      }
    }
  }
  SDL_UnlockSurface(img.get());
  return img;
}

class Icons : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(icons()); }
  std::filesystem::path icons() const { return dir_.path() / "assets" / "icons"; }
  void save(const std::string& name, int w, int h) {
    ASSERT_EQ(IMG_SavePNG(test_image(w, h).get(), (icons() / name).string().c_str()), 0);
  }
  TempDir dir_;
};

TEST_F(Icons, ScaledDownToFitSmoothlyAndNeverEnlarged) {
  save("wide.png", 600, 300);
  const auto big = load_icon("wide.png", 260, dir_.path());
  ASSERT_TRUE(big);
  EXPECT_EQ((*big)->w, 260);
  EXPECT_EQ((*big)->h, 130);
  EXPECT_EQ((*big)->format->format, SDL_PIXELFORMAT_ARGB8888);
  // The checkerboard averages to grey instead of aliasing to black or white.
  Uint32 p = 0;
  std::memcpy(&p, static_cast<Uint8*>((*big)->pixels) + 60 * (*big)->pitch + 40 * 4, 4);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), 128, 20);
  // Next to the transparent part the red stays red (no dark fringe).
  const int edge_x = 3 * 260 / 4 - 1;
  std::memcpy(&p, static_cast<Uint8*>((*big)->pixels) + 60 * (*big)->pitch + edge_x * 4, 4);
  EXPECT_GT(p >> 24, 0u);
  EXPECT_EQ((p >> 16) & 0xff, 255u);
  EXPECT_EQ((p >> 8) & 0xff, 0u);

  save("small.png", 100, 50);
  const auto small = load_icon("small.png", 260, dir_.path());
  ASSERT_TRUE(small);
  EXPECT_EQ((*small)->w, 100);
  EXPECT_EQ((*small)->h, 50);
  const auto tall = load_icon("wide.png", 120, dir_.path());
  ASSERT_TRUE(tall);
  EXPECT_EQ((*tall)->w, 120);
  EXPECT_EQ((*tall)->h, 60);
}

TEST_F(Icons, FailuresAreRememberedPerNameAndSize) {
  EXPECT_FALSE(load_icon("late.png", 200, dir_.path()));
  save("late.png", 40, 40);                               // appears after the first request
  EXPECT_FALSE(load_icon("late.png", 200, dir_.path()));  // not tried again
  const auto other_size = load_icon("late.png", 100, dir_.path());
  ASSERT_TRUE(other_size);
  EXPECT_EQ((*other_size)->w, 40);
  // A loaded entry is the same image every time.
  EXPECT_EQ(load_icon("late.png", 100, dir_.path())->get(), other_size->get());
  // Not an image at all.
  std::ofstream(icons() / "broken.png") << "not a png";
  EXPECT_FALSE(load_icon("broken.png", 100, dir_.path()));
}

}  // namespace
}  // namespace nuriham
