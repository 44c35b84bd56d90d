#include "render/surface_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nuriham {
namespace {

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

bool in_clip(const SDL_Surface* s, int x, int y) {
  const SDL_Rect& c = s->clip_rect;
  return x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h;
}

// Straight alpha "over": a of 255 takes the source, 0 keeps the destination.
constexpr Uint32 mix(Uint32 s, Uint32 d, Uint32 a) { return (s * a + d * (255 - a) + 127) / 255; }

void blend_unlocked(SDL_Surface* dst, int x, int y, Color c, int alpha, Uint32 solid) {
  if (alpha <= 0 || !in_clip(dst, x, y)) return;
  if (alpha >= 255) {
    write_pixel(dst, x, y, solid);
    return;
  }
  Uint8 r, g, b, a;
  SDL_GetRGBA(read_pixel(dst, x, y), dst->format, &r, &g, &b, &a);
  const auto ua = static_cast<Uint32>(alpha);
  const Uint32 out_a = ua + mix(0, a, ua);
  write_pixel(dst, x, y,
              SDL_MapRGBA(dst->format, static_cast<Uint8>(mix(c.r, r, ua)),
                          static_cast<Uint8>(mix(c.g, g, ua)), static_cast<Uint8>(mix(c.b, b, ua)),
                          static_cast<Uint8>(std::min<Uint32>(255, out_a))));
}

void fill_span(SDL_Surface* dst, int x, int y, int w, int h, Uint32 solid) {
  if (w <= 0 || h <= 0) return;
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(dst, &r, solid);
}

// Coverage (0..255) of pixel (i, j) of an r x r corner box by a disc of
// radius `radius` centred at the box's inner corner (r, r).
int disc_coverage(int r, int i, int j, double radius) {
  const double dx = r - (i + 0.5);
  const double dy = r - (j + 0.5);
  const double cov = std::clamp(radius + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
  return static_cast<int>(std::lround(cov * 255.0));
}

// Applies alpha[j * r + i] to the four mirrored corner boxes of rect.
void paint_corners(SDL_Surface* dst, const Rect& rect, int r, const std::vector<int>& alpha,
                   Color color) {
  const Uint32 solid = SDL_MapRGB(dst->format, color.r, color.g, color.b);
  SurfaceLock lock(dst);
  for (int j = 0; j < r; ++j) {
    for (int i = 0; i < r; ++i) {
      const int a = alpha[static_cast<std::size_t>(j * r + i)];
      if (a == 0) continue;
      const int left = rect.x + i;
      const int right = rect.x + rect.width - 1 - i;
      const int top = rect.y + j;
      const int bottom = rect.y + rect.height - 1 - j;
      blend_unlocked(dst, left, top, color, a, solid);
      blend_unlocked(dst, right, top, color, a, solid);
      blend_unlocked(dst, left, bottom, color, a, solid);
      blend_unlocked(dst, right, bottom, color, a, solid);
    }
  }
}

int clamp_radius(const Rect& rect, int radius) {
  return std::clamp(radius, 0, std::min(rect.width, rect.height) / 2);
}

bool fast_format(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
         f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

}  // namespace

void blend_pixel(SDL_Surface* dst, int x, int y, Color color, int alpha) {
  if (dst == nullptr) return;
  SurfaceLock lock(dst);
  blend_unlocked(dst, x, y, color, alpha, SDL_MapRGB(dst->format, color.r, color.g, color.b));
}

void fill_rounded_rect(SDL_Surface* dst, const Rect& rect, Color color, int radius) {
  if (dst == nullptr || rect.width <= 0 || rect.height <= 0) return;
  const int r = clamp_radius(rect, radius);
  const Uint32 solid = SDL_MapRGB(dst->format, color.r, color.g, color.b);
  fill_span(dst, rect.x + r, rect.y, rect.width - 2 * r, rect.height, solid);
  fill_span(dst, rect.x, rect.y + r, r, rect.height - 2 * r, solid);
  fill_span(dst, rect.x + rect.width - r, rect.y + r, r, rect.height - 2 * r, solid);
  if (r == 0) return;
  std::vector<int> alpha(static_cast<std::size_t>(r * r));
  for (int j = 0; j < r; ++j) {
    for (int i = 0; i < r; ++i)
      alpha[static_cast<std::size_t>(j * r + i)] = disc_coverage(r, i, j, r);
  }
  paint_corners(dst, rect, r, alpha, color);
}

void outline_rounded_rect(SDL_Surface* dst, const Rect& rect, Color color, int radius, int width) {
  if (dst == nullptr || rect.width <= 0 || rect.height <= 0 || width <= 0) return;
  if (2 * width >= std::min(rect.width, rect.height)) {
    // The line meets itself: the whole shape is line.
    fill_rounded_rect(dst, rect, color, radius);
    return;
  }
  const int r = clamp_radius(rect, radius);
  const Uint32 solid = SDL_MapRGB(dst->format, color.r, color.g, color.b);
  const int straight_w = rect.width - 2 * r;
  const int straight_h = rect.height - 2 * r;
  fill_span(dst, rect.x + r, rect.y, straight_w, width, solid);
  fill_span(dst, rect.x + r, rect.bottom() - width, straight_w, width, solid);
  fill_span(dst, rect.x, rect.y + r, width, straight_h, solid);
  fill_span(dst, rect.right() - width, rect.y + r, width, straight_h, solid);
  if (r == 0) return;
  // Inside the box the inner edge is an arc of radius r - width about the same
  // centre; with r <= width the inner corner is square and lies outside the box.
  const double inner = r > width ? r - width : -1.0;
  std::vector<int> alpha(static_cast<std::size_t>(r * r));
  for (int j = 0; j < r; ++j) {
    for (int i = 0; i < r; ++i) {
      const int outer_cov = disc_coverage(r, i, j, r);
      const int inner_cov = inner < 0 ? 0 : disc_coverage(r, i, j, inner);
      alpha[static_cast<std::size_t>(j * r + i)] = std::max(0, outer_cov - inner_cov);
    }
  }
  paint_corners(dst, rect, r, alpha, color);
}

SurfacePtr make_translucent_surface(int w, int h, ColorRGBA rgba) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                              SDL_PIXELFORMAT_ARGB8888));
  if (!s) return s;
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, rgba.r, rgba.g, rgba.b, rgba.a));
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
  return s;
}

void blit_alpha(const SDL_Surface* src_c, SDL_Surface* dst, int x, int y) {
  if (src_c == nullptr || dst == nullptr) return;
  auto* src = const_cast<SDL_Surface*>(src_c);  // SDL's API is not const-correct
  const SDL_PixelFormat* df = dst->format;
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
    if (a == 255) return (sr << rs) | (sg << gs) | (sb << bs) | amask;
    const Uint32 dr = (d >> rs) & 0xff, dg = (d >> gs) & 0xff, db = (d >> bs) & 0xff;
    Uint32 out = (mix(sr, dr, a) << rs) | (mix(sg, dg, a) << gs) | (mix(sb, db, a) << bs);
    if (amask != 0) out |= (a + mix(0, (d & amask) >> as, a)) << as;
    return out;
  };

  for (int row = 0; row < area.h; ++row) {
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
    for (; i < area.w; ++i) d[i] = blend(s[i], d[i]);
  }
}

}  // namespace nuriham
