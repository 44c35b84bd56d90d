/*
 * Places the laid-out frame in the window and maps between the two. fit rounds the scaled size to
 * whole pixels and centres it. to_layout maps window coordinates back by floor and clamp.
 * to_window widens a frame rectangle to the window pixels that smoothing lets it reach.
 */
#include "platform/viewport.h"

#include <algorithm>
#include <cmath>

namespace nuriham {

Viewport Viewport::fit(int lw, int lh, int ww, int wh) {
  Viewport v{lw, lh, ww, wh, Rect{0, 0, lw, lh}};
  // Sizes of zero or less, or a window of the frame's own size, keep shown as the whole layout at
  // 0,0, so scaled() is false.
  if (lw <= 0 || lh <= 0 || ww <= 0 || wh <= 0 || (lw == ww && lh == wh)) return v;
  // The side that fits first decides the scale; the other is rounded.
  const long long across = static_cast<long long>(ww) * lh;
  const long long down = static_cast<long long>(wh) * lw;
  int w = ww;
  int h = wh;
  // A relatively wider window fills the height and rounds the width to nearest. For an 800x600
  // layout in 1920x1080, across is 1,152,000 and down is 864,000. w = (1,728,000 + 600) / 1200 =
  // 1440, so shown is {240, 0, 1440, 1080}.
  if (across > down) {
    w = static_cast<int>((static_cast<long long>(lw) * wh * 2 + lh) / (2LL * lh));
  } else {
    h = static_cast<int>((static_cast<long long>(lh) * ww * 2 + lw) / (2LL * lw));
  }
  w = std::clamp(w, 1, ww);
  h = std::clamp(h, 1, wh);
  v.shown = Rect{(ww - w) / 2, (wh - h) / 2, w, h};
  return v;
}

ScreenPos Viewport::to_layout(double wx, double wy) const {
  if (shown.width <= 0 || shown.height <= 0) return ScreenPos{0, 0};
  // The floor keeps positions just left of or above the frame negative, so the clamp sends them to
  // edge 0 rather than truncating toward it.
  const double x = std::floor((wx - shown.x) * layout_width / shown.width);
  const double y = std::floor((wy - shown.y) * layout_height / shown.height);
  return ScreenPos{static_cast<int>(std::clamp(x, 0.0, static_cast<double>(layout_width - 1))),
                   static_cast<int>(std::clamp(y, 0.0, static_cast<double>(layout_height - 1)))};
}

Rect Viewport::to_window(const Rect& r) const {
  if (!scaled()) return r;
  const auto edge = [](int v, int window_size, int layout_size) {
    return static_cast<long long>(v) * window_size / layout_size;
  };
  // A window pixel blends the two frame pixels on either side of where its
  // centre falls: a margin of one frame pixel, in window pixels, and two more.
  const long long mx = 2 + (shown.width + layout_width - 1) / layout_width;
  const long long my = 2 + (shown.height + layout_height - 1) / layout_height;
  const long long left = edge(r.left(), shown.width, layout_width) - mx;
  const long long top = edge(r.top(), shown.height, layout_height) - my;
  const long long right = edge(r.right(), shown.width, layout_width) + mx + 1;
  const long long bottom = edge(r.bottom(), shown.height, layout_height) + my + 1;
  const int x0 = static_cast<int>(std::max<long long>(left, 0));
  const int y0 = static_cast<int>(std::max<long long>(top, 0));
  const int x1 = static_cast<int>(std::min<long long>(right, shown.width));
  const int y1 = static_cast<int>(std::min<long long>(bottom, shown.height));
  // A rectangle lying wholly outside shown gives an empty Rect.
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return Rect{shown.x + x0, shown.y + y0, x1 - x0, y1 - y0};
}

}  // namespace nuriham
