// SDL's events as the game's input (core/input.h): the one place that reads
// SDL's event types.
//
// Keys: Space and Return confirm, Escape goes back, I opens the guide, the
// arrows move the focus; a key held down acts once (repeats are dropped).
// The left mouse button and a finger press at the position the pointer
// mapping gives (platform/pointer.h). One tap acts once: SDL also reports a
// touch as a mouse press and a mouse press as a touch, and those copies are
// dropped. The wheel counts notches turned up, away from the user, whatever
// the system's scrolling direction. A window shown, exposed, restored,
// maximised, resized or moved to another display asks for the whole frame
// again. Every other event means nothing here.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "core/input.h"
#include "platform/pointer.h"

namespace nuriham {

// The input an event stands for, or no value. Presses are mapped onto screen,
// the window's drawing surface; one that cannot be mapped gives no value.
std::optional<Input> translate_event(const SDL_Event& event, const Viewport& view,
                                     const CanvasMetricsProvider& metrics = get_web_canvas_metrics);

// Takes every pending event from SDL's queue at once and returns the inputs
// among them in queue order. Closing the window ends the batch: the quit is
// the last input, and the events after it are dropped with it. A stop
// signal (platform/stop_signals.h) counts as closing the window.
std::vector<Input> read_input_batch(const Viewport& view,
                                    const CanvasMetricsProvider& metrics = get_web_canvas_metrics);

}  // namespace nuriham
