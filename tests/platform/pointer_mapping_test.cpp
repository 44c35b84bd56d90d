#include <gtest/gtest.h>

#include "platform/pointer.h"
#include "platform/sdl_handles.h"

namespace nuriham {
namespace {

class PointerMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1440, 900, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(screen_, nullptr);
  }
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
  SurfacePtr screen_;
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
    const auto pos = map_web_client_to_screen(screen_.get(), c.cx, c.cy, provider);
    ASSERT_TRUE(pos) << c.cx << "," << c.cy;
    EXPECT_EQ(*pos, (ScreenPos{c.x, c.y})) << c.cx << "," << c.cy;
  }
}

TEST_F(PointerMapping, MappingNeedsAUsableSize) {
  CanvasMetrics m = half_size();
  m.width = 0;
  EXPECT_FALSE(map_web_client_to_screen(screen_.get(), 460, 275, metrics(m)));
  m = half_size();
  m.height.reset();
  EXPECT_FALSE(map_web_client_to_screen(screen_.get(), 460, 275, metrics(m)));
  EXPECT_FALSE(map_web_client_to_screen(screen_.get(), 460, 275,
                                        [] { return std::optional<CanvasMetrics>(); }));
  // Off the browser there is no page.
  EXPECT_FALSE(get_web_canvas_metrics());
}

TEST_F(PointerMapping, MousePressKeepsItsOwnPosition) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.x = 12;
  e.button.y = 34;
  CanvasMetrics m = half_size();
  m.clientX = 460;
  m.clientY = 275;
  EXPECT_EQ(get_touch_pos(e, screen_.get(), metrics(m)), (ScreenPos{12, 34}));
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
    EXPECT_EQ(get_touch_pos(finger(c.fx, c.fy), screen_.get(), provider), c.expected) << c.what;
  }
}

TEST_F(PointerMapping, OtherEventsHaveNoPosition) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  EXPECT_FALSE(get_touch_pos(e, screen_.get()));
}

TEST_F(PointerMapping, TouchFollowsTheCurrentSurfaceSize) {
  SurfacePtr resized(SDL_CreateRGBSurfaceWithFormat(0, 1000, 500, 32, SDL_PIXELFORMAT_ARGB8888));
  EXPECT_EQ(get_touch_pos(finger(0.5f, 0.5f), resized.get()), (ScreenPos{500, 250}));
}

TEST(Clamp, Bounds) {
  EXPECT_EQ(clamp(-1.0, 0.0, 1.0), 0.0);
  EXPECT_EQ(clamp(2.0, 0.0, 1.0), 1.0);
  EXPECT_EQ(clamp(0.3, 0.0, 1.0), 0.3);
}

}  // namespace
}  // namespace nuriham
