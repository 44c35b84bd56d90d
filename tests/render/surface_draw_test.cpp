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

// Blends worked by hand, straight "over" rounded to the nearest value:
// (colour * alpha + beneath * (255 - alpha)) / 255. The fractions are chosen
// so that cutting off instead of rounding, or dividing by 256, shows.
struct WorkedBlend {
  Color colour;
  int alpha;
  Color beneath;
  Color want;
};
constexpr WorkedBlend WORKED_BLENDS[] = {
    // 255*222/255 = 222 exactly, in every channel.
    {{255, 255, 255}, 222, {0, 0, 0}, {222, 222, 222}},
    // The summaries' veil over the background (247, 251, 246):
    // (56610 + 247*33) / 255 = 64761 / 255 = 253.96 -> 254 (cut off: 253)
    // (56610 + 251*33) / 255 = 64893 / 255 = 254.48 -> 254
    // (56610 + 246*33) / 255 = 64728 / 255 = 253.84 -> 254 (cut off: 253)
    {{255, 255, 255}, 222, {247, 251, 246}, {254, 254, 254}},
    // The wrong answer's red half over white:
    // (215*128 + 255*127) / 255 = 59905 / 255 = 234.92 -> 235
    // (95*128 + 255*127) / 255 = 44545 / 255 = 174.69 -> 175
    {{215, 95, 95}, 128, {255, 255, 255}, {235, 175, 175}},
    // Text's dark grey-green at a quarter over white:
    // (50*64 + 255*191) / 255 = 51905 / 255 = 203.55 -> 204
    // (56*64 + 255*191) / 255 = 52289 / 255 = 205.05 -> 205
    // (52*64 + 255*191) / 255 = 52033 / 255 = 204.05 -> 204
    {{50, 56, 52}, 64, {255, 255, 255}, {204, 205, 204}},
    // Nearly opaque green over black: 73*254/255 = 72.71 -> 73,
    // 171*254/255 = 170.33 -> 170, 112*254/255 = 111.56 -> 112.
    {{73, 171, 112}, 254, {0, 0, 0}, {73, 170, 112}},
    // Nearly transparent white over black: 255/255 = 1.
    {{255, 255, 255}, 1, {0, 0, 0}, {1, 1, 1}},
};

// The worked blends through every blending path the drawing has (a pixel, a
// layer, an image blit), on the window's usual format and one with alpha; and
// the tests' own blended() against the same figures.
TEST(SurfaceDraw, BlendsMatchValuesWorkedByHand) {
  for (const WorkedBlend& c : WORKED_BLENDS) {
    SCOPED_TRACE(::testing::Message() << c.colour << " at " << c.alpha << " over " << c.beneath);
    EXPECT_EQ(blended(c.colour, c.alpha, c.beneath), c.want) << "the tests' helper";
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
      SurfacePtr dst(SDL_CreateRGBSurfaceWithFormat(0, 8, 1, 32, format));
      SDL_FillRect(dst.get(), nullptr,
                   SDL_MapRGBA(dst->format, c.beneath.r, c.beneath.g, c.beneath.b, 255));
      blend_pixel(dst.get(), 0, 0, c.colour, c.alpha);
      blend_layer(dst.get(), Rect{2, 0, 3, 1},
                  ColorRGBA{c.colour.r, c.colour.g, c.colour.b, static_cast<Uint8>(c.alpha)});
      SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
      SDL_FillRect(src.get(), nullptr,
                   SDL_MapRGBA(src->format, c.colour.r, c.colour.g, c.colour.b,
                               static_cast<Uint8>(c.alpha)));
      blit_alpha(src.get(), dst.get(), 6, 0);
      EXPECT_EQ(pixel_at(dst.get(), 0, 0), c.want) << "blend_pixel, format " << format;
      EXPECT_EQ(pixel_at(dst.get(), 3, 0), c.want) << "blend_layer, format " << format;
      EXPECT_EQ(pixel_at(dst.get(), 6, 0), c.want) << "blit_alpha, format " << format;
      EXPECT_EQ(pixel_at(dst.get(), 1, 0), c.beneath) << "untouched, format " << format;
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
