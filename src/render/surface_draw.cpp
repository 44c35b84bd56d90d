/*
 * Draws fills, rounded rectangles and outlines with smoothed corners, translucent layers and
 * alpha-blended images directly into SDL surfaces, clipped to each surface's clip_rect. Any pixel
 * format works through read_pixel, write_pixel and SDL's colour mapping. 32-bit formats with
 * byte-aligned channels take faster paths that handle channels by shift, and ARGB-ordered ones
 * also blend four pixels at a time with SSE2 when it is available. The public functions take the
 * surface lock through SurfaceLock; blend_unlocked and paint_corners' per-pixel work expect it to
 * be held already.
 */
#include "render/surface_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nuriham {
namespace {

// Locks the surface for the guard's lifetime only when SDL says it must be locked. After a failed
// lock, the destructor unlocks nothing.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) ? s : nullptr) {
    if (s_ != nullptr && SDL_LockSurface(s_) != 0) s_ = nullptr;
  }
  ~SurfaceLock() {
    if (s_ != nullptr) SDL_UnlockSurface(s_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* s_;
};

// No bounds check: callers clip x and y to clip_rect before asking for an address.
Uint8* pixel_address(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
         static_cast<std::ptrdiff_t>(x) * s->format->BytesPerPixel;
}

Uint32 read_pixel(SDL_Surface* s, int x, int y) {
  const Uint8* p = pixel_address(s, x, y);
  switch (s->format->BytesPerPixel) {
    case 1:
      return *p;
    case 2: {
      Uint16 v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 3:
      // Three-byte pixels have no integer type, so they are assembled byte by byte in SDL's byte
      // order.
      if (SDL_BYTEORDER == SDL_LIL_ENDIAN) return p[0] | (p[1] << 8) | (p[2] << 16);
      return (p[0] << 16) | (p[1] << 8) | p[2];
    default: {
      Uint32 v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void write_pixel(SDL_Surface* s, int x, int y, Uint32 v) {
  Uint8* p = pixel_address(s, x, y);
  switch (s->format->BytesPerPixel) {
    case 1:
      *p = static_cast<Uint8>(v);
      break;
    case 2: {
      const auto w = static_cast<Uint16>(v);
      std::memcpy(p, &w, 2);
      break;
    }
    case 3:
      if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        p[0] = v & 0xff;
        p[1] = (v >> 8) & 0xff;
        p[2] = (v >> 16) & 0xff;
      } else {
        p[0] = (v >> 16) & 0xff;
        p[1] = (v >> 8) & 0xff;
        p[2] = v & 0xff;
      }
      break;
    default:
      std::memcpy(p, &v, 4);
      break;
  }
}

// Half-open: the column c.x + c.w and the row c.y + c.h are outside.
bool in_clip(const SDL_Surface* s, int x, int y) {
  const SDL_Rect& c = s->clip_rect;
  return x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h;
}

// Straight alpha "over": a of 255 takes the source, 0 keeps the destination.
constexpr Uint32 mix(Uint32 s, Uint32 d, Uint32 a) { return (s * a + d * (255 - a) + 127) / 255; }

// True when every pixel is 32 bits and each colour channel is a full byte on a byte boundary, so a
// channel can be read and written with a shift and 0xff, as blend_layer and blit_alpha do.
bool fast_format(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
         f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

// dst in the same byte order as ARGB8888 (RGB888 or ARGB8888 windows).
bool argb_order(const SDL_PixelFormat* f) {
  return fast_format(f) && f->Rshift == 16 && f->Gshift == 8 && f->Bshift == 0;
}

// One pixel of ARGB source over an ARGB-ordered destination; the result's
// alpha byte is a + da * (255 - a) / 255, like the colour channels.
inline Uint32 over_argb(Uint32 s, Uint32 d) {
  const Uint32 a = s >> 24;
  // Alpha 255 takes the source and alpha 0 keeps the destination exactly. Otherwise mix rounds:
  // red 255 over 0 at alpha 128 gives (255 * 128 + 127) / 255 = 128.
  if (a == 255) return s;
  if (a == 0) return d;
  return (mix(255, d >> 24, a) << 24) | (mix((s >> 16) & 0xff, (d >> 16) & 0xff, a) << 16) |
         (mix((s >> 8) & 0xff, (d >> 8) & 0xff, a) << 8) | mix(s & 0xff, d & 0xff, a);
}

void blend_unlocked(SDL_Surface* dst, int x, int y, Color c, int alpha, Uint32 solid) {
  // The caller holds the lock. solid is the colour already mapped to dst's format and is written
  // unblended at full alpha.
  if (alpha <= 0 || !in_clip(dst, x, y)) return;
  if (alpha >= 255) {
    write_pixel(dst, x, y, solid);
    return;
  }
  Uint8 r, g, b, a;
  SDL_GetRGBA(read_pixel(dst, x, y), dst->format, &r, &g, &b, &a);
  const auto ua = static_cast<Uint32>(alpha);
  // Resulting alpha is alpha + da * (255 - alpha) / 255, capped at 255.
  const Uint32 out_a = ua + mix(0, a, ua);
  write_pixel(dst, x, y,
              SDL_MapRGBA(dst->format, static_cast<Uint8>(mix(c.r, r, ua)),
                          static_cast<Uint8>(mix(c.g, g, ua)), static_cast<Uint8>(mix(c.b, b, ua)),
                          static_cast<Uint8>(std::min<Uint32>(255, out_a))));
}

void fill_span(SDL_Surface* dst, int x, int y, int w, int h, Uint32 solid) {
  if (w <= 0 || h <= 0) return;
  SDL_Rect want{x, y, w, h};
  // Other depths are left to SDL_FillRect, which clips to clip_rect itself.
  if (dst->format->BytesPerPixel != 4) {
    SDL_FillRect(dst, &want, solid);
    return;
  }
  SDL_Rect area;
  if (SDL_IntersectRect(&want, &dst->clip_rect, &area) == SDL_FALSE) return;
  // Locked only after clipping, so an empty intersection costs no lock.
  SurfaceLock lock(dst);
  for (int row = area.y; row < area.y + area.h; ++row) {
    auto* p = reinterpret_cast<Uint32*>(pixel_address(dst, area.x, row));
    std::fill(p, p + area.w, solid);
  }
}

// Coverage (0..255) of pixel (i, j) of an r x r corner box by a disc of
// radius `radius` centred at the box's inner corner (r, r).
int disc_coverage(int r, int i, int j, double radius) {
  // Distance from pixel (i, j)'s centre to the disc centre (r, r). Coverage is radius + 0.5 minus
  // that distance, clamped, a one-pixel ramp across the edge. For r 4, pixel (3, 3) is 0.71 away
  // and gets 255, while (0, 0) is 4.95 away and gets 0.
  const double dx = r - (i + 0.5);
  const double dy = r - (j + 0.5);
  const double cov = std::clamp(radius + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
  return static_cast<int>(std::lround(cov * 255.0));
}

// Alpha of each pixel of an r x r corner box: the disc of radius r, or with a
// line width the ring between r and r - width about the same centre (with
// r <= width the inner corner is square and lies outside the box). Kept per
// (radius, width): a frame draws a handful of distinct corners many times.
const std::vector<Uint8>& corner_mask(int r, int width) {
  static std::map<std::pair<int, int>, std::vector<Uint8>> masks;
  const auto key = std::make_pair(r, width);
  if (const auto it = masks.find(key); it != masks.end()) return it->second;
  // Clearing drops every mask, so a reference returned earlier holds only until a later call
  // misses the cache; paint_corners uses its mask at once.
  if (masks.size() > 64) masks.clear();  // radii and widths come from a short list
  std::vector<Uint8> mask(static_cast<std::size_t>(r * r));
  // For r 10 and width 4 the hole has radius 6. With width at least r, -1 means no hole, and the
  // ring covers the corner box like a fill.
  const double inner = width <= 0 ? -1.0 : (r > width ? r - width : -1.0);
  for (int j = 0; j < r; ++j) {
    for (int i = 0; i < r; ++i) {
      const int outer_cov = disc_coverage(r, i, j, r);
      int cov = outer_cov;
      // The hole's coverage is taken from the outer disc's, leaving only the ring; the max keeps
      // it at least 0.
      if (width > 0) cov = std::max(0, outer_cov - (inner < 0 ? 0 : disc_coverage(r, i, j, inner)));
      mask[static_cast<std::size_t>(j * r + i)] = static_cast<Uint8>(cov);
    }
  }
  return masks.emplace(key, std::move(mask)).first->second;
}

// Applies mask[j * r + i] to the four mirrored corner boxes of rect.
void paint_corners(SDL_Surface* dst, const Rect& rect, int r, const std::vector<Uint8>& mask,
                   Color color) {
  const Uint32 solid = SDL_MapRGB(dst->format, color.r, color.g, color.b);
  // ARGB-ordered destinations get the colour with alpha a in its top byte, blended through
  // over_argb. Other formats go through blend_unlocked.
  const bool direct = argb_order(dst->format);
  const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
  SurfaceLock lock(dst);
  auto put = [&](int x, int y, int a) {
    if (!direct) {
      blend_unlocked(dst, x, y, color, a, solid);
      return;
    }
    if (!in_clip(dst, x, y)) return;
    auto* p = reinterpret_cast<Uint32*>(pixel_address(dst, x, y));
    *p = over_argb((static_cast<Uint32>(a) << 24) | rgb, *p);
  };
  for (int j = 0; j < r; ++j) {
    for (int i = 0; i < r; ++i) {
      const int a = mask[static_cast<std::size_t>(j * r + i)];
      if (a == 0) continue;
      // Box pixel (i, j) is counted inward from each of rect's four corners, so one quarter mask
      // serves all four. With r from clamp_radius, 2r never exceeds a side, so the boxes do not
      // overlap.
      const int left = rect.x + i;
      const int right = rect.x + rect.width - 1 - i;
      const int top = rect.y + j;
      const int bottom = rect.y + rect.height - 1 - j;
      put(left, top, a);
      put(right, top, a);
      put(left, bottom, a);
      put(right, bottom, a);
    }
  }
}

int clamp_radius(const Rect& rect, int radius) {
  // For a 30x10 rect and radius 18 this gives 5; a negative radius gives 0.
  return std::clamp(radius, 0, std::min(rect.width, rect.height) / 2);
}

// n pixels of ARGB source over an ARGB-ordered destination.
void over_argb_run(const Uint32* s, Uint32* d, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha_byte = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c128 = _mm_set1_epi16(128);
  // Four pixels a step; the remainder, or everything without SSE2, goes through over_argb in the
  // loop at the end.
  for (; i + 4 <= n; i += 4) {
    const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const int opaque =
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s4, alpha_byte), alpha_byte));
    // All four alpha bytes are 255, so the source is copied as it is.
    if (opaque == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), s4);
      continue;
    }
    const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i a = _mm_srli_epi32(s4, 24);
    // a2 holds alpha in both 16-bit halves of each pixel. Unpacking it with itself below gives one
    // copy per channel, matching the channels once they are widened to 16 bits.
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    // The source's alpha byte counts as 255 so that the result's alpha is
    // a + da * (255 - a) / 255.
    const __m128i src = _mm_or_si128(s4, alpha_byte);
    auto half = [&](__m128i sv, __m128i dv, __m128i av) {
      const __m128i v = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(sv, av), _mm_mullo_epi16(dv, _mm_sub_epi16(c255, av))),
          c128);
      // Each channel is s * a + d * (255 - a) + 128, at most 65153, which fits 16 bits. Adding v
      // >> 8 and shifting right by 8 divides by 255 with the same rounding as mix.
      return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    const __m128i lo =
        half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(d4, zero), _mm_unpacklo_epi32(a2, a2));
    const __m128i hi =
        half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(d4, zero), _mm_unpackhi_epi32(a2, a2));
    // Every result is at most 255, so packing back to bytes keeps all values and restores pixel
    // order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) d[i] = over_argb(s[i], d[i]);
}

}  // namespace

std::shared_ptr<const AlphaImage> AlphaImage::from(SurfacePtr surface) {
  if (!surface) return nullptr;
  // Other formats are converted once, so that the run scan and the blends read alpha from the top
  // byte.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!surface) return nullptr;
  }
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
  auto image = std::make_shared<AlphaImage>();
  image->w = surface->w;
  image->h = surface->h;
  {
    SurfaceLock lock(surface.get());
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(pixel_address(surface.get(), 0, y));
      int x = 0;
      while (x < surface->w) {
        while (x < surface->w && (row[x] >> 24) == 0) ++x;
        const int start = x;
        while (x < surface->w && (row[x] >> 24) != 0) ++x;
        if (x == start) continue;
        // Blending a fully transparent pixel leaves the destination exactly
        // as it was, so short gaps are bridged and runs padded to whole
        // groups of four: glyph strokes are a few pixels wide, and four
        // pixels are blended at a time.
        AlphaImage::Run run{y, start, x - start};
        // A run starting fewer than 8 pixels after the previous one on the same row is joined to
        // it. Opaque pixels at 2..4 and 9..10 give a run at 2 of length 3, padded to 4; then 9
        // lies 3 past its end, so the run becomes 2..10, length 9, padded to 12.
        if (!image->runs.empty() && image->runs.back().y == y &&
            start - (image->runs.back().x + image->runs.back().length) < 8) {
          run = image->runs.back();
          image->runs.pop_back();
          run.length = x - run.x;
        }
        // Padding is capped at the row's end, so a run never reads past the image's width.
        run.length = std::min((run.length + 3) / 4 * 4, surface->w - run.x);
        image->runs.push_back(run);
        x = run.x + run.length;
      }
    }
  }
  // The runs describe this shared surface, which blit_alpha reads.
  image->surface = share(std::move(surface));
  return image;
}

void blit_alpha(const AlphaImage& image, SDL_Surface* dst, int x, int y) {
  if (dst == nullptr || !image.surface) return;
  // Destinations in another byte order use the plain surface blend.
  if (!argb_order(dst->format)) {
    blit_alpha(image.surface.get(), dst, x, y);
    return;
  }
  const SDL_Rect& clip = dst->clip_rect;
  SurfaceLock src_lock(image.surface.get());
  SurfaceLock dst_lock(dst);
  for (const AlphaImage::Run& run : image.runs) {
    const int row = y + run.y;
    // Rows outside the clip are skipped. Each run is clipped across, and the source pointer starts
    // at left - x, so a run cut on the left reads from its first visible pixel.
    if (row < clip.y || row >= clip.y + clip.h) continue;
    const int left = std::max(x + run.x, clip.x);
    const int right = std::min(x + run.x + run.length, clip.x + clip.w);
    if (left >= right) continue;
    const auto* s =
        reinterpret_cast<const Uint32*>(pixel_address(image.surface.get(), left - x, run.y));
    over_argb_run(s, reinterpret_cast<Uint32*>(pixel_address(dst, left, row)), right - left);
  }
}

void blend_pixel(SDL_Surface* dst, int x, int y, Color color, int alpha) {
  if (dst == nullptr) return;
  SurfaceLock lock(dst);
  blend_unlocked(dst, x, y, color, alpha, SDL_MapRGB(dst->format, color.r, color.g, color.b));
}

void fill_rounded_rect(SDL_Surface* dst, const Rect& rect, Color color, int radius) {
  if (dst == nullptr || rect.width <= 0 || rect.height <= 0) return;
  const int r = clamp_radius(rect, radius);
  const Uint32 solid = SDL_MapRGB(dst->format, color.r, color.g, color.b);
  // A full-height centre column between the corner boxes and two side strips between the top and
  // bottom boxes. For 40x20 with radius 6, these are 28x20 and two 6x8; the corner masks fill the
  // four 6x6 boxes.
  fill_span(dst, rect.x + r, rect.y, rect.width - 2 * r, rect.height, solid);
  fill_span(dst, rect.x, rect.y + r, r, rect.height - 2 * r, solid);
  fill_span(dst, rect.x + rect.width - r, rect.y + r, r, rect.height - 2 * r, solid);
  if (r == 0) return;
  paint_corners(dst, rect, r, corner_mask(r, 0), color);
}

void outline_rounded_rect(SDL_Surface* dst, const Rect& rect, Color color, int radius, int width) {
  if (dst == nullptr || rect.width <= 0 || rect.height <= 0 || width <= 0) return;
  // For example, a 20-pixel-high rect with a line width of 10 leaves no inside, so it is drawn
  // filled.
  if (2 * width >= std::min(rect.width, rect.height)) {
    // The line meets itself: the whole shape is line.
    fill_rounded_rect(dst, rect, color, radius);
    return;
  }
  const int r = clamp_radius(rect, radius);
  const Uint32 solid = SDL_MapRGB(dst->format, color.r, color.g, color.b);
  const int straight_w = rect.width - 2 * r;
  const int straight_h = rect.height - 2 * r;
  // Four bands, each width thick, stopping r short of every corner. corner_mask(r, width) gives
  // the curved ring joining them.
  fill_span(dst, rect.x + r, rect.y, straight_w, width, solid);
  fill_span(dst, rect.x + r, rect.bottom() - width, straight_w, width, solid);
  fill_span(dst, rect.x, rect.y + r, width, straight_h, solid);
  fill_span(dst, rect.right() - width, rect.y + r, width, straight_h, solid);
  if (r == 0) return;
  paint_corners(dst, rect, r, corner_mask(r, width), color);
}

void fill_rect(SDL_Surface* dst, const Rect& rect, Color color) {
  if (dst == nullptr) return;
  fill_span(dst, rect.x, rect.y, rect.width, rect.height,
            SDL_MapRGB(dst->format, color.r, color.g, color.b));
}

void fill_rect_except(SDL_Surface* dst, const Rect& rect, const std::vector<Rect>& keep,
                      Color color) {
  if (dst == nullptr) return;
  const Uint32 solid = SDL_MapRGB(dst->format, color.r, color.g, color.b);
  // Clip the kept rectangles to rect, then fill band by band (a band being
  // rows that the same kept rectangles cross) the gaps between them.
  std::vector<Rect> holes;
  // The holes' clipped tops and bottoms join rect's own edges as cuts. Between two consecutive
  // cuts, every row is crossed by the same holes.
  std::vector<int> cuts{rect.top(), rect.bottom()};
  for (const Rect& k : keep) {
    const int left = std::max(k.left(), rect.left());
    const int right = std::min(k.right(), rect.right());
    const int top = std::max(k.top(), rect.top());
    const int bottom = std::min(k.bottom(), rect.bottom());
    if (left >= right || top >= bottom) continue;
    holes.push_back(Rect{left, top, right - left, bottom - top});
    cuts.push_back(top);
    cuts.push_back(bottom);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
    const int top = cuts[c];
    const int height = cuts[c + 1] - top;
    std::vector<std::pair<int, int>> spans;
    for (const Rect& h : holes) {
      // Because every hole edge is a cut, a hole covering a band's top row covers the whole band.
      if (h.top() <= top && top < h.bottom()) spans.emplace_back(h.left(), h.right());
    }
    std::sort(spans.begin(), spans.end());
    int x = rect.left();
    for (const auto& [left, right] : spans) {
      if (left > x) fill_span(dst, x, top, left - x, height, solid);
      // The max keeps overlapping or nested holes from filling a gap twice. For rect columns
      // 0..100 with a hole at 20..50 in rows 10..30, that band fills 0..20 and 50..100, while
      // bands 0..10 and 30..50 fill whole.
      x = std::max(x, right);
    }
    if (x < rect.right()) fill_span(dst, x, top, rect.right() - x, height, solid);
  }
}

void blend_layer(SDL_Surface* dst, const Rect& rect, ColorRGBA rgba) {
  if (dst == nullptr || rgba.a == 0) return;
  const Color colour{rgba.r, rgba.g, rgba.b};
  if (rgba.a == 255) {
    fill_rect(dst, rect, colour);
    return;
  }
  SDL_Rect want{rect.x, rect.y, rect.width, rect.height};
  SDL_Rect area;
  if (SDL_IntersectRect(&want, &dst->clip_rect, &area) == SDL_FALSE) return;
  // Formats without byte channels blend pixel by pixel. solid is 0 here because it is only written
  // at alpha 255, which returned above.
  if (!fast_format(dst->format)) {
    SurfaceLock lock(dst);
    for (int y = area.y; y < area.y + area.h; ++y) {
      for (int x = area.x; x < area.x + area.w; ++x) blend_unlocked(dst, x, y, colour, rgba.a, 0);
    }
    return;
  }
  SurfaceLock lock(dst);
  const SDL_PixelFormat* df = dst->format;
  const Uint32 a = rgba.a;
  const Uint32 amask = df->Amask;
  auto blend = [&](Uint32 d) -> Uint32 {
    Uint32 out = (mix(rgba.r, (d >> df->Rshift) & 0xff, a) << df->Rshift) |
                 (mix(rgba.g, (d >> df->Gshift) & 0xff, a) << df->Gshift) |
                 (mix(rgba.b, (d >> df->Bshift) & 0xff, a) << df->Bshift);
    // Alpha, when the format has it, becomes a + da * (255 - a) / 255, as in over_argb.
    if (amask != 0) out |= (a + mix(0, (d & amask) >> df->Ashift, a)) << df->Ashift;
    return out;
  };
  for (int row = area.y; row < area.y + area.h; ++row) {
    auto* d = reinterpret_cast<Uint32*>(pixel_address(dst, area.x, row));
    // pd is the last destination pixel seen and po its blended value, so a stretch of equal pixels
    // costs one blend.
    Uint32 pd = d[0], po = blend(pd);
    int i = 0;
#if defined(__SSE2__)
    __m128i pd4 = _mm_set1_epi32(static_cast<int>(pd));
    __m128i po4 = _mm_set1_epi32(static_cast<int>(po));
    // Sixteen pixels a step: a uniform stretch costs four compares and stores.
    for (; i + 16 <= area.w; i += 16) {
      auto* v = reinterpret_cast<__m128i*>(d + i);
      const __m128i same =
          _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(v), pd4),
                                      _mm_cmpeq_epi32(_mm_loadu_si128(v + 1), pd4)),
                        _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(v + 2), pd4),
                                      _mm_cmpeq_epi32(_mm_loadu_si128(v + 3), pd4)));
      if (_mm_movemask_epi8(same) == 0xffff) {
        for (int k = 0; k < 4; ++k) _mm_storeu_si128(v + k, po4);
        continue;
      }
      // A mixed group is done pixel by pixel with the same cache. The vectors are then reloaded
      // with the last pair, so the next all-equal group can store at once.
      for (int k = 0; k < 16; ++k) {
        if (d[i + k] != pd) {
          pd = d[i + k];
          po = blend(pd);
        }
        d[i + k] = po;
      }
      pd4 = _mm_set1_epi32(static_cast<int>(pd));
      po4 = _mm_set1_epi32(static_cast<int>(po));
    }
#endif
    for (; i < area.w; ++i) {
      if (d[i] != pd) {
        pd = d[i];
        po = blend(pd);
      }
      d[i] = po;
    }
  }
}

void blit_alpha(const SDL_Surface* src_c, SDL_Surface* dst, int x, int y) {
  if (src_c == nullptr || dst == nullptr) return;
  auto* src = const_cast<SDL_Surface*>(src_c);  // SDL's API is not const-correct
  const SDL_PixelFormat* df = dst->format;
  // Other sources, destinations without byte channels, and RLE-encoded sources, whose pixels are
  // not plain rows, go through SDL_BlitSurface.
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888 || !fast_format(df) ||
      (src->flags & SDL_RLEACCEL) != 0) {
    SDL_Rect at{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &at);
    return;
  }
  SDL_Rect want{x, y, src->w, src->h};
  SDL_Rect area;
  if (SDL_IntersectRect(&want, &dst->clip_rect, &area) == SDL_FALSE) return;

  SurfaceLock src_lock(src);
  SurfaceLock dst_lock(dst);
  const int rs = df->Rshift, gs = df->Gshift, bs = df->Bshift;
  const Uint32 amask = df->Amask;
  const int as = df->Ashift;
  auto blend = [&](Uint32 s, Uint32 d) -> Uint32 {
    const Uint32 a = s >> 24;
    const Uint32 sr = (s >> 16) & 0xff, sg = (s >> 8) & 0xff, sb = s & 0xff;
    if (a == 0) return d;
    // An opaque source writes its channels with all of the destination's alpha bits set.
    if (a == 255) return (sr << rs) | (sg << gs) | (sb << bs) | amask;
    const Uint32 dr = (d >> rs) & 0xff, dg = (d >> gs) & 0xff, db = (d >> bs) & 0xff;
    Uint32 out = (mix(sr, dr, a) << rs) | (mix(sg, dg, a) << gs) | (mix(sb, db, a) << bs);
    if (amask != 0) out |= (a + mix(0, (d & amask) >> as, a)) << as;
    return out;
  };

  for (int row = 0; row < area.h; ++row) {
    // area.x - x and area.y - y skip the source pixels clipped off on the left and top.
    const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                    (area.y - y + row) * src->pitch) +
                    (area.x - x);
    auto* d =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (area.y + row) * dst->pitch) +
        area.x;
    int i = 0;
#if defined(__SSE2__)
    // A run where source and destination repeat the previous pixel pair gets
    // the previous result: uniform veils and the empty parts of text cost
    // little more than a copy.
    Uint32 ps = s[0], pd = d[0], po = blend(ps, pd);
    __m128i ps4 = _mm_set1_epi32(static_cast<int>(ps));
    __m128i pd4 = _mm_set1_epi32(static_cast<int>(pd));
    __m128i po4 = _mm_set1_epi32(static_cast<int>(po));
    for (; i + 4 <= area.w; i += 4) {
      const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(s4, ps4), _mm_cmpeq_epi32(d4, pd4));
      if (_mm_movemask_epi8(same) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), po4);
        continue;
      }
      for (int k = 0; k < 4; ++k) {
        const Uint32 sv = s[i + k], dv = d[i + k];
        if (sv != ps || dv != pd) {
          ps = sv;
          pd = dv;
          po = blend(sv, dv);
        }
        d[i + k] = po;
      }
      ps4 = _mm_set1_epi32(static_cast<int>(ps));
      pd4 = _mm_set1_epi32(static_cast<int>(pd));
      po4 = _mm_set1_epi32(static_cast<int>(po));
    }
#endif
    // The remaining pixels, or the whole row without SSE2, are blended directly without the cache.
    for (; i < area.w; ++i) d[i] = blend(s[i], d[i]);
  }
}

}  // namespace nuriham
