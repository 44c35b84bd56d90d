/*
 * Loads icon pictures and shrinks them for display. load_icon looks each request up in a
 * process-wide cache keyed by base directory, file name and size; on a miss, load_and_fit reads
 * the file with SDL_image, converts it to ARGB8888 with blending on, and passes it to
 * scale_down_smooth only when it is larger than the box. scale_down_smooth filters in two passes,
 * across each row and then down each column, using the weights box_taps computes.
 */
#include "render/icons.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/utf8_paths.h"

namespace nuriham {
namespace {

// One source pixel feeding an output pixel and the fraction of that output it supplies; the
// weights of one output pixel add up to 1.
struct Tap {
  int index;
  float weight;
};

// For each of dst output pixels, the source pixels it covers and the share
// of each (a box filter over the exact covered interval).
std::vector<std::vector<Tap>> box_taps(int src, int dst) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(dst));
  const double ratio = static_cast<double>(src) / dst;
  // For 5 source pixels into 2 the ratio is 2.5: output 0 covers [0, 2.5) and takes pixels 0, 1
  // and 2 at 0.4, 0.4 and 0.2; output 1 covers [2.5, 5) and takes pixels 2, 3 and 4 at 0.2, 0.4
  // and 0.4.
  for (int i = 0; i < dst; ++i) {
    const double lo = i * ratio;
    // Capped at src so that rounding in (i + 1) * ratio cannot reach past the last source pixel.
    const double hi = std::min<double>(src, (i + 1) * ratio);
    for (int k = static_cast<int>(lo); k < src && k < hi; ++k) {
      const double overlap = std::min<double>(hi, k + 1) - std::max<double>(lo, k);
      if (overlap > 0)
        taps[static_cast<std::size_t>(i)].push_back({k, static_cast<float>(overlap / ratio)});
    }
  }
  return taps;
}

using IconKey = std::tuple<std::string, std::string, int>;

// The process-wide icon cache; entries are never removed.
std::map<IconKey, std::optional<SharedSurface>>& icon_cache() {
  // Failed loads are stored as an empty optional, so they are not tried again. Because the base
  // directory is part of the key, the same file under two bases is loaded twice.
  static std::map<IconKey, std::optional<SharedSurface>> cache;
  return cache;
}

std::optional<SharedSurface> load_and_fit(const std::filesystem::path& path, int max_size) {
  const SurfacePtr loaded(IMG_Load(path_to_utf8(path).c_str()));
  // A load failure or an image with no pixels gives no value, which load_icon then caches.
  if (!loaded || loaded->w <= 0 || loaded->h <= 0) return std::nullopt;
  SurfacePtr image(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!image) return std::nullopt;
  SDL_SetSurfaceBlendMode(image.get(), SDL_BLENDMODE_BLEND);
  // The factor is capped at 1, so the image is never enlarged. For example, 200x100 with max_size
  // 50 gives 0.25 and 50x25. A max_size of 0 or less gives a factor of 0 or less, and the max(1,
  // ...) below turns that into 1x1.
  const double scale = std::min(
      {static_cast<double>(max_size) / image->w, static_cast<double>(max_size) / image->h, 1.0});
  if (scale < 1.0) {
    const int w = std::max(1, static_cast<int>(image->w * scale));
    const int h = std::max(1, static_cast<int>(image->h * scale));
    image = scale_down_smooth(image.get(), w, h);
    if (!image) return std::nullopt;
  }
  return share(std::move(image));
}

}  // namespace

SurfacePtr scale_down_smooth(const SDL_Surface* src_c, int w, int h) {
  auto* src = const_cast<SDL_Surface*>(src_c);  // SDL's API is not const-correct
  // Only ARGB8888 is accepted, because the loops below take alpha from bits 24..31 and the colours
  // from the three bytes below it.
  if (src == nullptr || src->format->format != SDL_PIXELFORMAT_ARGB8888 || w <= 0 || h <= 0) {
    return nullptr;
  }
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return out;
  SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND);
  // A failed lock yields no image.
  if (SDL_LockSurface(src) != 0) return nullptr;
  const int sw = src->w, sh = src->h;
  // Premultiplied channels (a, r*a, g*a, b*a), first scaled across, then down.
  std::vector<float> across(static_cast<std::size_t>(w) * sh * 4, 0.0f);
  const auto xtaps = box_taps(sw, w);
  for (int y = 0; y < sh; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * src->pitch);
    for (int x = 0; x < w; ++x) {
      float* acc = &across[(static_cast<std::size_t>(y) * w + x) * 4];
      for (const Tap& t : xtaps[static_cast<std::size_t>(x)]) {
        const Uint32 p = row[t.index];
        // Alpha is scaled to 0..1, so acc[0] ends as the covered alpha fraction and acc[1..3] as
        // alpha-weighted channel sums in 0..255.
        const float a = static_cast<float>(p >> 24) / 255.0f;
        acc[0] += t.weight * a;
        acc[1] += t.weight * a * static_cast<float>((p >> 16) & 0xff);
        acc[2] += t.weight * a * static_cast<float>((p >> 8) & 0xff);
        acc[3] += t.weight * a * static_cast<float>(p & 0xff);
      }
    }
  }
  SDL_UnlockSurface(src);
  const auto ytaps = box_taps(sh, h);
  auto channel = [](float v) { return static_cast<Uint32>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : ytaps[static_cast<std::size_t>(y)]) {
        const float* v = &across[(static_cast<std::size_t>(t.index) * w + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += t.weight * v[c];
      }
      const float a = acc[0];
      // Dividing by the total alpha undoes the premultiplication. Half opaque red and half a
      // transparent pixel of any colour gives acc 0.5 and 127.5: alpha 128 and red 255, not a
      // darkened 128. A wholly transparent result gets colour 0 instead of a division by zero.
      const float inv = a > 0.0f ? 1.0f / a : 0.0f;
      row[x] = (channel(a * 255.0f) << 24) | (channel(acc[1] * inv) << 16) |
               (channel(acc[2] * inv) << 8) | channel(acc[3] * inv);
    }
  }
  return out;
}

std::optional<SharedSurface> load_icon(const std::string& file_name, int max_size,
                                       const std::filesystem::path& base) {
  auto& cache = icon_cache();
  const IconKey key{path_to_utf8(base), file_name, max_size};
  // A hit returns the stored result, including a remembered failure.
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const auto path = get_resource_path(
      std::filesystem::path("assets") / "icons" / path_from_utf8(file_name), base);
  auto entry = load_and_fit(path, max_size);
  cache.emplace(key, entry);
  return entry;
}

}  // namespace nuriham
