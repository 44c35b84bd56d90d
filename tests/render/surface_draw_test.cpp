#include "render/surface_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/pixels.h"

namespace nuriham {
namespace {

using testing::blended;
using testing::pixel_at;

SurfacePtr noise(int w, int h, Uint32 format, std::mt19937& rng, bool with_transparent_runs) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  std::uniform_int_distribution<Uint32> any;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      Uint32 v = any(rng);
      // Text-like rows: stretches of fully transparent and fully opaque pixels.
      if (with_transparent_runs && (x / 7) % 3 == 0) v &= 0x00ffffffu;
      if (with_transparent_runs && (x / 5) % 4 == 1) v |= 0xff000000u;
      row[x] = v;
    }
  }
  return s;
}

Color rgb_of(Uint32 argb) { return {Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb)}; }

// The straight "over" of every source pixel, computed one by one.
void expect_over(SDL_Surface* before, SDL_Surface* src, SDL_Surface* after, int x0, int y0) {
  for (int y = 0; y < after->h; ++y) {
    for (int x = 0; x < after->w; ++x) {
      const int sx = x - x0, sy = y - y0;
      Color want = pixel_at(before, x, y);
      if (sx >= 0 && sy >= 0 && sx < src->w && sy < src->h) {
        const Uint32 p =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + sy * src->pitch)[sx];
        want = blended(rgb_of(p), static_cast<int>(p >> 24), want);
      }
      ASSERT_EQ(pixel_at(after, x, y), want) << "at " << x << ", " << y;
    }
  }
}

TEST(SurfaceDraw, AlphaBlitsBlendEveryPixelExactlyAndClip) {
  std::mt19937 rng(5);
  for (const Uint32 format :
       {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    const SurfacePtr background = noise(67, 41, format, rng, false);
    const SurfacePtr src = noise(53, 29, SDL_PIXELFORMAT_ARGB8888, rng, true);
    SurfacePtr src_copy(SDL_ConvertSurfaceFormat(src.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    const auto image = AlphaImage::from(std::move(src_copy));
    // Placed so that it is clipped on the left and at the bottom.
    for (const bool runs : {false, true}) {
      SurfacePtr dst(SDL_ConvertSurfaceFormat(background.get(), format, 0));
      if (runs) {
        blit_alpha(*image, dst.get(), -9, 20);
      } else {
        blit_alpha(src.get(), dst.get(), -9, 20);
      }
      expect_over(background.get(), src.get(), dst.get(), -9, 20);
    }
  }
}

TEST(SurfaceDraw, LayerBlendsOneColourOverEveryPixel) {
  std::mt19937 rng(9);
  const SurfacePtr background = noise(150, 20, SDL_PIXELFORMAT_RGB888, rng, false);
  SurfacePtr dst(SDL_ConvertSurfaceFormat(background.get(), SDL_PIXELFORMAT_RGB888, 0));
  // Uniform stretches as well as noise.
  SDL_Rect band{0, 5, 150, 6};
  SDL_FillRect(background.get(), &band, 0x00f7fbf6u);
  SDL_FillRect(dst.get(), &band, 0x00f7fbf6u);
  blend_layer(dst.get(), Rect{3, 2, 140, 15}, ColorRGBA{255, 255, 255, 222});
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 150; ++x) {
      const Color before = pixel_at(background.get(), x, y);
      const bool inside = x >= 3 && x < 143 && y >= 2 && y < 17;
      ASSERT_EQ(pixel_at(dst.get(), x, y), inside ? blended({255, 255, 255}, 222, before) : before)
          << x << ", " << y;
    }
  }
}

TEST(SurfaceDraw, FillLeavesTheKeptRectangleAndClips) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGB888));
  SDL_FillRect(s.get(), nullptr, 0);
  // Two kept rectangles side by side, one overlapping them, one reaching out.
  const std::vector<Rect> keep{{10, 5, 8, 10}, {22, 5, 8, 10}, {16, 12, 8, 6}, {35, 25, 20, 20}};
  fill_rect_except(s.get(), Rect{0, 0, 40, 30}, keep, Color{1, 2, 3});
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool kept =
          std::any_of(keep.begin(), keep.end(), [&](const Rect& k) { return k.contains(x, y); });
      ASSERT_EQ(pixel_at(s.get(), x, y), (kept ? Color{0, 0, 0} : Color{1, 2, 3})) << x << "," << y;
    }
  }
  fill_rect(s.get(), Rect{-5, -5, 100, 100}, Color{9, 9, 9});  // clipped, no overrun
  EXPECT_EQ(pixel_at(s.get(), 39, 29), (Color{9, 9, 9}));
}

}  // namespace
}  // namespace nuriham
