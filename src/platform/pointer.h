// Mouse and touch presses as positions on the frame: the window position of
// the mouse or the finger's place on the window, mapped back through the
// viewport (platform/viewport.h) when the window shows the frame scaled; in
// the browser build the page's canvas metrics (window.__halvoCanvasMetrics),
// which say where the canvas lies on the page.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "core/types.h"
#include "platform/viewport.h"

namespace nuriham {

// The page's canvas metrics (browser build); every field may be missing.
struct CanvasMetrics {
  std::optional<double> left, top, width, height;
  std::optional<double> clientX, clientY;
  std::optional<double> viewportWidth, viewportHeight;
};
using CanvasMetricsProvider = std::function<std::optional<CanvasMetrics>()>;

// Reads window.__halvoCanvasMetrics afresh; no value outside the browser build
// and on any failure.
std::optional<CanvasMetrics> get_web_canvas_metrics();

double clamp(double value, double minimum, double maximum);

std::optional<ScreenPos> map_web_client_to_screen(
    const Viewport& view, double client_x, double client_y,
    const CanvasMetricsProvider& metrics = get_web_canvas_metrics);

// The screen position of a mouse-button or finger-down event, or no value.
std::optional<ScreenPos> get_touch_pos(
    const SDL_Event& event, const Viewport& view,
    const CanvasMetricsProvider& metrics = get_web_canvas_metrics);

}  // namespace nuriham
