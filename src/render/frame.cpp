/*
 * Records a frame as an ordered list of draw commands. It can rasterise any region of the frame
 * and find what changed between two frames. Each builder fills a DrawCommand and passes it to add,
 * which marks text drawn between begin_page_text and end_page_text. rasterise replays the commands
 * under a clip. changed_regions compares two command lists with same_pixels and passes the
 * differing rectangles to merge_rects, which reduces them to at most max_rects.
 */
#include "render/frame.h"

#include <algorithm>
#include <limits>

namespace nuriham {

// ---- rectangles ----

bool empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

Rect intersect(const Rect& a, const Rect& b) {
  const int left = std::max(a.left(), b.left());
  const int top = std::max(a.top(), b.top());
  const int right = std::min(a.right(), b.right());
  const int bottom = std::min(a.bottom(), b.bottom());
  // Rectangles that only share an edge, where one's right equals the other's left, give an empty
  // Rect.
  if (right <= left || bottom <= top) return Rect{};
  return Rect{left, top, right - left, bottom - top};
}

Rect unite(const Rect& a, const Rect& b) {
  // An empty side is ignored, so a default Rect{} does not stretch the union to its origin.
  if (empty(a)) return b;
  if (empty(b)) return a;
  const int left = std::min(a.left(), b.left());
  const int top = std::min(a.top(), b.top());
  return Rect{left, top, std::max(a.right(), b.right()) - left,
              std::max(a.bottom(), b.bottom()) - top};
}

namespace {

long long area(const Rect& r) { return empty(r) ? 0 : static_cast<long long>(r.width) * r.height; }

bool overlap_or_touch(const Rect& a, const Rect& b) {
  // The comparisons use <=, so {0,0,10,10} and {10,0,5,10}, which share an edge, count as touching
  // and are merged.
  return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
         b.top() <= a.bottom();
}

}  // namespace

std::vector<Rect> merge_rects(std::vector<Rect> rects, int max_rects) {
  std::erase_if(rects, [](const Rect& r) { return empty(r); });
  // At least one rectangle is kept, so a max_rects of 0 or less acts as 1.
  max_rects = std::max(1, max_rects);
  // Rectangles that overlap or touch become their union, until none do.
  for (bool merged = true; merged;) {
    merged = false;
    // After each merge the scan starts again from the first rectangle, since the grown one may now
    // touch rectangles already passed.
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (overlap_or_touch(rects[i], rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  // Then the pair whose union adds the least area, until few enough are left.
  while (static_cast<int>(rects.size()) > max_rects) {
    std::size_t best_i = 0, best_j = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        // This is the area the union adds beyond the two rectangles. For {0,0,10,10} and
        // {20,0,10,10} the union is 300, so grown is 300 - 100 - 100 = 100.
        const long long grown = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (grown < best) {
          best = grown;
          best_i = i;
          best_j = j;
        }
      }
    }
    rects[best_i] = unite(rects[best_i], rects[best_j]);
    // best_j is always after best_i, so erasing it leaves the merged rectangle in place.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_j));
  }
  return rects;
}

// ---- commands ----

bool DrawCommand::same_pixels(const DrawCommand& o) const {
  // page_text is compared too, so a text that moves into or out of a page block counts as changed.
  if (kind != o.kind || rect != o.rect || page_text != o.page_text) return false;
  switch (kind) {
    case Kind::fill:
      return color == o.color;
    case Kind::rounded_fill:
      return color == o.color && radius == o.radius;
    case Kind::rounded_outline:
      return color == o.color && radius == o.radius && width == o.width;
    case Kind::text:
      return text == o.text;
    case Kind::image:
      return image == o.image;
    case Kind::layer:
      return rgba.r == o.rgba.r && rgba.g == o.rgba.g && rgba.b == o.rgba.b && rgba.a == o.rgba.a;
  }
  // Reached only for a kind value outside the enumerators.
  return false;
}

void Frame::clear() {
  commands_.clear();
  blocks_.clear();
  in_page_text_ = false;
}

void Frame::add(DrawCommand command) {
  // Commands with no area are dropped here for every builder.
  if (empty(command.rect)) return;
  // This overrides any page_text the caller set. Only text commands added while a page-text block
  // is open are marked.
  command.page_text = in_page_text_ && command.kind == DrawCommand::Kind::text;
  commands_.push_back(std::move(command));
}

void Frame::fill(const Rect& rect, Color color, std::vector<Rect> keep) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::fill;
  c.rect = rect;
  c.color = color;
  c.keep = std::move(keep);
  add(std::move(c));
}

void Frame::rounded_fill(const Rect& rect, Color color, int radius) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::rounded_fill;
  c.rect = rect;
  c.color = color;
  c.radius = radius;
  add(std::move(c));
}

void Frame::rounded_outline(const Rect& rect, Color color, int radius, int width) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::rounded_outline;
  c.rect = rect;
  c.color = color;
  c.radius = radius;
  c.width = width;
  add(std::move(c));
}

void Frame::text(const TextImage& image, int x, int y) {
  if (!image) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::text;
  c.rect = Rect{x, y, image->w, image->h};
  c.text = image;
  add(std::move(c));
}

void Frame::image(const SharedSurface& image, int x, int y) {
  if (!image) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::image;
  c.rect = Rect{x, y, image->w, image->h};
  c.image = image;
  add(std::move(c));
}

void Frame::layer(const Rect& rect, ColorRGBA rgba) {
  // A fully transparent layer changes nothing, so it is not recorded.
  if (rgba.a == 0) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::layer;
  c.rect = rect;
  c.rgba = rgba;
  add(std::move(c));
}

// The block is kept in blocks_. Text added until end_page_text is marked page_text.
void Frame::begin_page_text(TextBlock block) {
  blocks_.push_back(std::move(block));
  in_page_text_ = true;
}

void Frame::end_page_text() { in_page_text_ = false; }

// ---- drawing ----

namespace {

void draw_command(const DrawCommand& c, SDL_Surface* target) {
  switch (c.kind) {
    case DrawCommand::Kind::fill:
      fill_rect_except(target, c.rect, c.keep, c.color);
      break;
    case DrawCommand::Kind::rounded_fill:
      fill_rounded_rect(target, c.rect, c.color, c.radius);
      break;
    case DrawCommand::Kind::rounded_outline:
      outline_rounded_rect(target, c.rect, c.color, c.radius, c.width);
      break;
    case DrawCommand::Kind::text:
      blit_alpha(*c.text, target, c.rect.x, c.rect.y);
      break;
    case DrawCommand::Kind::image:
      blit_alpha(c.image.get(), target, c.rect.x, c.rect.y);
      break;
    case DrawCommand::Kind::layer:
      blend_layer(target, c.rect, c.rgba);
      break;
  }
}

}  // namespace

void rasterise(const Frame& frame, SDL_Surface* target, const Rect& region, bool skip_page_texts) {
  if (target == nullptr) return;
  // The region is clipped to the target and set as SDL's clip rect, so draws stay inside it. The
  // caller's clip rect is restored after drawing.
  const Rect clip = intersect(region, Rect{0, 0, target->w, target->h});
  if (empty(clip)) return;
  SDL_Rect saved;
  SDL_GetClipRect(target, &saved);
  const SDL_Rect sdl_clip{clip.x, clip.y, clip.width, clip.height};
  SDL_SetClipRect(target, &sdl_clip);
  for (const DrawCommand& c : frame.commands()) {
    if (skip_page_texts && c.page_text) continue;
    // Commands outside the clip are skipped. The list order is kept, so later commands paint over
    // earlier ones.
    if (!empty(intersect(c.rect, clip))) draw_command(c, target);
  }
  SDL_SetClipRect(target, &saved);
}

void rasterise(const Frame& frame, SDL_Surface* target, bool skip_page_texts) {
  if (target == nullptr) return;
  rasterise(frame, target, Rect{0, 0, target->w, target->h}, skip_page_texts);
}

std::vector<Rect> changed_regions(const Frame& before, const Frame& after, int max_rects) {
  // When the size changes, the whole of after is redrawn.
  if (before.width() != after.width() || before.height() != after.height()) {
    return {after.bounds()};
  }
  const auto& a = before.commands();
  const auto& b = after.commands();
  const std::size_t n = a.size(), m = b.size();
  // A pixel that no differing command touches is drawn by the same commands
  // in the same order in both frames: the common start and end are skipped,
  // and of a middle of equal length only the pairs that differ count.
  std::size_t prefix = 0;
  while (prefix < n && prefix < m && a[prefix].same_pixels(b[prefix])) ++prefix;
  std::size_t suffix = 0;
  // suffix is bounded by what prefix leaves, so no command is counted in both.
  while (suffix < n - prefix && suffix < m - prefix &&
         a[n - 1 - suffix].same_pixels(b[m - 1 - suffix])) {
    ++suffix;
  }
  std::vector<Rect> dirty;
  // With equal lengths the middles pair up by position. For a = [A,B,C] and b = [A,X,C], prefix
  // and suffix are 1, and only B and X add rectangles. With unequal lengths nothing pairs, so
  // every middle command of both frames is dirty.
  if (n == m) {
    for (std::size_t i = prefix; i < n - suffix; ++i) {
      if (!a[i].same_pixels(b[i])) {
        dirty.push_back(a[i].rect);
        dirty.push_back(b[i].rect);
      }
    }
  } else {
    for (std::size_t i = prefix; i < n - suffix; ++i) dirty.push_back(a[i].rect);
    for (std::size_t i = prefix; i < m - suffix; ++i) dirty.push_back(b[i].rect);
  }
  // Each rectangle is clipped to after's bounds. Any that end up empty are dropped by merge_rects.
  for (Rect& r : dirty) r = intersect(r, after.bounds());
  return merge_rects(std::move(dirty), max_rects);
}

}  // namespace nuriham
