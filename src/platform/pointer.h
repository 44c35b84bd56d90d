// Mouse and touch presses as screen positions: the window's own coordinates
// for the mouse, the finger's place on the window for a touch, and in the
// browser build the page's canvas metrics (window.__halvoCanvasMetrics),
// which say where the canvas lies on the page.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "core/types.h"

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
    const SDL_Surface* screen, double client_x, double client_y,
    const CanvasMetricsProvider& metrics = get_web_canvas_metrics);

// The screen position of a mouse-button or finger-down event, or no value.
std::optional<ScreenPos> get_touch_pos(
    const SDL_Event& event, const SDL_Surface* screen,
    const CanvasMetricsProvider& metrics = get_web_canvas_metrics);

}  // namespace nuriham
