#include <gtest/gtest.h>

#include <limits>

#include "platform/pointer.h"

namespace nuriham {
namespace {

class PointerMapping : public ::testing::Test {
 protected:
  static CanvasMetricsProvider metrics(CanvasMetrics m) {
    return [m] { return std::optional<CanvasMetrics>(m); };
  }
  // The page shows the canvas at half size, at (100, 50).
  static CanvasMetrics half_size() {
    CanvasMetrics m;
    m.left = 100;
    m.top = 50;
    m.width = 720;
    m.height = 450;
    return m;
  }
  static SDL_Event finger(float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  const Viewport view_ = Viewport::unscaled(1440, 900);
};

TEST_F(PointerMapping, ClientPointsMapOntoTheCanvas) {
  struct Case {
    double cx, cy;
    int x, y;
  };
  const Case cases[] = {{460, 275, 720, 450},  {100, 50, 0, 0},       {280, 162.5, 360, 225},
                        {819, 499, 1438, 898}, {820, 500, 1440, 900}, {50, 600, 0, 900},
                        {1000, 20, 1440, 0}};
  const auto provider = metrics(half_size());
  for (const auto& c : cases) {
    const auto pos = map_web_client_to_screen(view_, c.cx, c.cy, provider);
    ASSERT_TRUE(pos) << c.cx << "," << c.cy;
    EXPECT_EQ(*pos, (ScreenPos{c.x, c.y})) << c.cx << "," << c.cy;
  }
}

TEST_F(PointerMapping, MappingNeedsAUsableSize) {
  CanvasMetrics m = half_size();
  m.width = 0;
  EXPECT_FALSE(map_web_client_to_screen(view_, 460, 275, metrics(m)));
  m = half_size();
  m.height.reset();
  EXPECT_FALSE(map_web_client_to_screen(view_, 460, 275, metrics(m)));
  EXPECT_FALSE(
      map_web_client_to_screen(view_, 460, 275, [] { return std::optional<CanvasMetrics>(); }));
  // Off the browser there is no page.
  EXPECT_FALSE(get_web_canvas_metrics());
}

// Metrics a broken page could publish. Only a missing (null) or zero size
// turns the mapping off; anything else is mapped by the same rule, clamped to
// the canvas, so the position always lies on the surface or on its far edge
// (x = 1440, y = 900: one past the last pixel, on no answer button).
TEST_F(PointerMapping, OddMetricsStayOnTheSurface) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    CanvasMetrics m;
    double cx, cy;
    ScreenPos expected;
  };
  const CanvasMetrics base = half_size();
  CanvasMetrics negative = base, infinite = base, no_left = base, no_top = base, neither = base;
  negative.width = -720;
  infinite.width = inf;
  no_left.left.reset();
  no_top.top.reset();
  neither.left.reset();
  neither.top.reset();
  const Case cases[] = {
      // (460 - 100) / -720 = -0.5, clamped to 0.
      {"negative width, right of left", negative, 460, 275, {0, 450}},
      // (10 - 100) / -720 = 0.125, so 0.125 * 1440: mirrored, but on the surface.
      {"negative width, left of left", negative, 10, 275, {180, 450}},
      // 360 / inf = 0.
      {"infinite width", infinite, 460, 275, {0, 450}},
      // inf / 720 = inf, clamped to 1.
      {"infinite client x", base, inf, 275, {1440, 450}},
      // inf / inf is not a number; the clamp gives 1.
      {"infinite width and client x", infinite, inf, 275, {1440, 450}},
      // A missing edge counts as 0: 360 / 720 = 0.5, 225 / 450 = 0.5.
      {"missing left", no_left, 360, 275, {720, 450}},
      {"missing top", no_top, 460, 225, {720, 450}},
      {"both missing", neither, 0, 0, {0, 0}},
      // On the bottom-right corner: (W, H).
      {"bottom-right corner", base, 820, 500, {1440, 900}},
  };
  for (const auto& c : cases) {
    const auto pos = map_web_client_to_screen(view_, c.cx, c.cy, metrics(c.m));
    ASSERT_TRUE(pos) << c.what;
    EXPECT_EQ(*pos, c.expected) << c.what;
    EXPECT_TRUE(pos->x >= 0 && pos->x <= 1440 && pos->y >= 0 && pos->y <= 900) << c.what;
  }
}

TEST_F(PointerMapping, MousePressKeepsItsOwnPosition) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.x = 12;
  e.button.y = 34;
  CanvasMetrics m = half_size();
  m.clientX = 460;
  m.clientY = 275;
  EXPECT_EQ(get_touch_pos(e, view_, metrics(m)), (ScreenPos{12, 34}));
}

TEST_F(PointerMapping, TouchDecisionOrder) {
  struct Case {
    const char* what;
    CanvasMetrics m;
    bool page;
    float fx, fy;
    ScreenPos expected;
  };
  CanvasMetrics last_pointer = half_size();
  last_pointer.clientX = 460;
  last_pointer.clientY = 275;
  last_pointer.viewportWidth = 1280;
  last_pointer.viewportHeight = 800;
  CanvasMetrics viewport = half_size();
  viewport.viewportWidth = 1280;
  viewport.viewportHeight = 800;
  CanvasMetrics no_width = last_pointer;
  no_width.width = 0;
  CanvasMetrics no_client_y = half_size();
  no_client_y.clientX = 460;
  no_client_y.viewportWidth = 0;
  no_client_y.viewportHeight = 800;
  const Case cases[] = {
      {"page's last pointer stands for the touch", last_pointer, true, 0.9f, 0.9f, {720, 450}},
      {"touch scaled by the viewport", viewport, true, 0.25f, 0.5f, {440, 700}},
      {"touch scaled by the viewport, centre", viewport, true, 0.5f, 0.5f, {1080, 700}},
      {"no usable width: screen scaling", no_width, true, 0.25f, 0.5f, {360, 450}},
      {"no clientY and no viewport width: screen scaling",
       no_client_y,
       true,
       0.25f,
       0.5f,
       {360, 450}},
      {"desktop: screen scaling", {}, false, 0.25f, 0.5f, {360, 450}},
      {"desktop: out-of-range touch is clamped", {}, false, 1.2f, -0.1f, {1440, 0}},
  };
  for (const auto& c : cases) {
    const CanvasMetricsProvider provider =
        c.page ? metrics(c.m)
               : CanvasMetricsProvider([] { return std::optional<CanvasMetrics>(); });
    EXPECT_EQ(get_touch_pos(finger(c.fx, c.fy), view_, provider), c.expected) << c.what;
  }
}

TEST_F(PointerMapping, OtherEventsHaveNoPosition) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  EXPECT_FALSE(get_touch_pos(e, view_));
}

// A window of another size shows the frame scaled to fit, centred; presses
// map back through the same transform.
TEST(Viewport, FitKeepsTheAspectAndCentresTheFrame) {
  struct Case {
    int ww, wh;
    Rect shown;
  };
  const Case cases[] = {
      {1440, 900, {0, 0, 1440, 900}},     // the designed size: nothing scaled
      {1000, 700, {0, 37, 1000, 625}},    // narrower: bands above and below
      {1920, 1080, {96, 0, 1728, 1080}},  // wider: bands left and right
      {3000, 2000, {0, 62, 3000, 1875}},  // larger on both sides
      {2880, 1800, {0, 0, 2880, 1800}},   // twice the size: no bands
      {1, 1, {0, 0, 1, 1}},               // as small as a window gets
  };
  for (const auto& c : cases) {
    const Viewport v = Viewport::fit(1440, 900, c.ww, c.wh);
    EXPECT_EQ(v.shown, c.shown) << c.ww << "x" << c.wh;
    EXPECT_EQ(v.scaled(), c.ww != 1440 || c.wh != 900) << c.ww << "x" << c.wh;
  }
}

TEST(Viewport, PressesMapBackOntoTheFrame) {
  const Viewport v = Viewport::fit(1440, 900, 1920, 1080);  // scale 1.2 at x = 96
  EXPECT_EQ(v.to_layout(96, 0), (ScreenPos{0, 0}));
  EXPECT_EQ(v.to_layout(96 + 864, 540), (ScreenPos{720, 450}));
  EXPECT_EQ(v.to_layout(1823.9, 1079.9), (ScreenPos{1439, 899}));
  // The margins count as the nearest edge of the frame.
  EXPECT_EQ(v.to_layout(10, 500), (ScreenPos{0, 416}));
  EXPECT_EQ(v.to_layout(1900, 2000), (ScreenPos{1439, 899}));
  // Every frame pixel's centre, taken to the window and back, is the same pixel.
  for (const auto& [ww, wh] : {std::pair{1000, 700}, std::pair{3000, 2000}}) {
    const Viewport s = Viewport::fit(1440, 900, ww, wh);
    for (int x = 0; x < 1440; x += 7) {
      const double wx = s.shown.x + (x + 0.5) * s.shown.width / 1440.0;
      const double wy = s.shown.y + (x % 900 + 0.5) * s.shown.height / 900.0;
      ASSERT_EQ(s.to_layout(wx, wy), (ScreenPos{x, x % 900})) << ww << "x" << wh;
    }
  }
}

TEST(Viewport, MouseAndTouchMapThroughTheScaledWindow) {
  const Viewport v = Viewport::fit(1440, 900, 3000, 2000);  // shown at y = 62, scale 2.083
  const CanvasMetricsProvider no_page = [] { return std::optional<CanvasMetrics>(); };
  SDL_Event mouse{};
  mouse.type = SDL_MOUSEBUTTONDOWN;
  mouse.button.x = 1500;
  mouse.button.y = 62 + 937;
  EXPECT_EQ(get_touch_pos(mouse, v, no_page), (ScreenPos{720, 450}));
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = (62 + 938.0f) / 2000.0f;
  EXPECT_EQ(get_touch_pos(finger, v, no_page), (ScreenPos{720, 450}));
  finger.tfinger.y = 0.01f;  // the band above the frame
  EXPECT_EQ(get_touch_pos(finger, v, no_page), (ScreenPos{720, 0}));
}

TEST(Viewport, WindowRectsCoverTheScaledPixelsOfAFrameRect) {
  const Viewport same = Viewport::unscaled(1440, 900);
  EXPECT_EQ(same.to_window(Rect{10, 20, 30, 40}), (Rect{10, 20, 30, 40}));
  const Viewport v = Viewport::fit(1440, 900, 3000, 2000);
  const Rect w = v.to_window(Rect{100, 100, 10, 10});
  // Frame pixels 100..109 lie at window x 208.3..229.2, y 62 + 208.3..229.2.
  EXPECT_LE(w.left(), 208);
  EXPECT_GE(w.right(), 230);
  EXPECT_LE(w.top(), 62 + 208);
  EXPECT_GE(w.bottom(), 62 + 230);
  EXPECT_LE(w.width, 40);
  // Never outside what the frame covers.
  EXPECT_EQ(v.to_window(Rect{0, 0, 1440, 900}), v.shown);
}

TEST(Clamp, Bounds) {
  EXPECT_EQ(clamp(-1.0, 0.0, 1.0), 0.0);
  EXPECT_EQ(clamp(2.0, 0.0, 1.0), 1.0);
  EXPECT_EQ(clamp(0.3, 0.0, 1.0), 0.3);
}

}  // namespace
}  // namespace nuriham
