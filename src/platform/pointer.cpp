#include "platform/pointer.h"

#include <algorithm>
#include <cmath>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace nuriham {

#if defined(__EMSCRIPTEN__)
// Fills out[0..7] with the metrics (NaN for a missing or null field); 0 when
// the page has no metrics object or reading it fails.
// JavaScript inside, which the C++ formatter would break.
// clang-format off
EM_JS(int, nuriham_read_canvas_metrics, (double* out), {
  try {
    var m = window["__halvoCanvasMetrics"];
    if (m === undefined || m === null) return 0;
    var keys = ["left", "top", "width", "height", "clientX", "clientY", "viewportWidth",
                "viewportHeight"];
    for (var i = 0; i < 8; i++) {
      var v = m[keys[i]];
      HEAPF64[(out >> 3) + i] = (v === null || v === undefined) ? NaN : Number(v);
    }
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on
#endif

std::optional<CanvasMetrics> get_web_canvas_metrics() {
#if defined(__EMSCRIPTEN__)
  double v[8];
  if (!nuriham_read_canvas_metrics(v)) return std::nullopt;
  auto field = [](double d) -> std::optional<double> {
    if (std::isnan(d)) return std::nullopt;
    return d;
  };
  return CanvasMetrics{field(v[0]), field(v[1]), field(v[2]), field(v[3]),
                       field(v[4]), field(v[5]), field(v[6]), field(v[7])};
#else
  return std::nullopt;
#endif
}

double clamp(double value, double minimum, double maximum) {
  return std::max(minimum, std::min(maximum, value));
}

namespace {

bool usable(const std::optional<double>& v) { return v.has_value() && *v != 0.0; }

bool has_frame(const Viewport& view) { return view.layout_width > 0 && view.layout_height > 0; }

// The page scales the canvas, which holds the whole frame unscaled.
std::optional<ScreenPos> map_client(const CanvasMetrics& m, const Viewport& view, double client_x,
                                    double client_y) {
  if (!usable(m.width) || !usable(m.height) || !has_frame(view)) return std::nullopt;
  // The page gives the four together; a missing edge counts as 0.
  const double rel_x = clamp((client_x - m.left.value_or(0.0)) / *m.width, 0.0, 1.0);
  const double rel_y = clamp((client_y - m.top.value_or(0.0)) / *m.height, 0.0, 1.0);
  return ScreenPos{static_cast<int>(rel_x * view.layout_width),
                   static_cast<int>(rel_y * view.layout_height)};
}

}  // namespace

std::optional<ScreenPos> map_web_client_to_screen(const Viewport& view, double client_x,
                                                  double client_y,
                                                  const CanvasMetricsProvider& metrics) {
  const auto m = metrics ? metrics() : std::nullopt;
  if (!m) return std::nullopt;
  return map_client(*m, view, client_x, client_y);
}

std::optional<ScreenPos> get_touch_pos(const SDL_Event& event, const Viewport& view,
                                       const CanvasMetricsProvider& metrics) {
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    if (!view.scaled()) return ScreenPos{event.button.x, event.button.y};
    // The pixel's centre, so a press maps to the frame pixel drawn under it.
    return view.to_layout(event.button.x + 0.5, event.button.y + 0.5);
  }
  const bool is_finger =
      event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP || event.type == SDL_FINGERMOTION;
  if (!is_finger) return std::nullopt;

  if (const auto m = metrics ? metrics() : std::nullopt) {
    if (m->clientX && m->clientY) {
      if (auto pos = map_client(*m, view, *m->clientX, *m->clientY)) return pos;
    }
    if (usable(m->viewportWidth) && usable(m->viewportHeight)) {
      if (auto pos = map_client(*m, view, event.tfinger.x * *m->viewportWidth,
                                event.tfinger.y * *m->viewportHeight)) {
        return pos;
      }
    }
  }
  if (!has_frame(view) || view.window_width <= 0 || view.window_height <= 0) return std::nullopt;
  // The finger's place on the window, as a window position.
  const double wx = clamp(event.tfinger.x, 0.0, 1.0) * view.window_width;
  const double wy = clamp(event.tfinger.y, 0.0, 1.0) * view.window_height;
  if (!view.scaled()) return ScreenPos{static_cast<int>(wx), static_cast<int>(wy)};
  return view.to_layout(wx, wy);
}

}  // namespace nuriham
