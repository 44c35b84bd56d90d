/*
 * Turns SDL events into the game's Input values. translate_event maps a single event and gives
 * nothing for events the game ignores. read_input_batch drains SDL's whole queue, translates the
 * events in order and stops at the first quit. Key repeats, buttons other than the left one, and
 * the synthesised mouse and touch twins of a press are dropped, so that one physical press gives
 * one Input. A pending stop signal is added as a final quit.
 */
#include "platform/input_events.h"

#include "platform/stop_signals.h"

namespace nuriham {

namespace {

std::optional<Input> translate_key(const SDL_KeyboardEvent& key) {
  // A held key yields one Input, not one for each auto-repeat.
  if (key.repeat != 0) return std::nullopt;
  switch (key.keysym.sym) {
    case SDLK_SPACE:
    case SDLK_RETURN:
      return Input::of(Input::Kind::confirm);
    case SDLK_ESCAPE:
      return Input::of(Input::Kind::back);
    case SDLK_i:
      return Input::of(Input::Kind::guide);
    case SDLK_LEFT:
      return Input::move_towards(Direction::left);
    case SDLK_RIGHT:
      return Input::move_towards(Direction::right);
    case SDLK_UP:
      return Input::move_towards(Direction::up);
    case SDLK_DOWN:
      return Input::move_towards(Direction::down);
    default:
      return std::nullopt;  // the keypad's Enter included
  }
}

std::optional<Input> press(const SDL_Event& event, const Viewport& view,
                           const CanvasMetricsProvider& metrics, bool from_touch) {
  // A press whose position get_touch_pos cannot give yields no Input.
  const std::optional<ScreenPos> pos = get_touch_pos(event, view, metrics);
  if (!pos) return std::nullopt;
  return Input::press_at(*pos, from_touch);
}

}  // namespace

std::optional<Input> translate_event(const SDL_Event& event, const Viewport& view,
                                     const CanvasMetricsProvider& metrics) {
  switch (event.type) {
    case SDL_QUIT:
      return Input::of(Input::Kind::quit);
    case SDL_KEYDOWN:
      return translate_key(event.key);
    case SDL_MOUSEBUTTONDOWN:
      // A touch also arrives as a synthesised left-button press; the finger
      // event already stands for that tap.
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
        return std::nullopt;
      }
      return press(event, view, metrics, false);
    case SDL_FINGERDOWN:
      // Likewise a mouse press synthesised as a touch.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      return press(event, view, metrics, true);
    case SDL_MOUSEWHEEL: {
      const int notches = event.wheel.y;
      // Flipped scrolling reports the opposite sign, so it is negated: y = 2 with FLIPPED gives
      // -2, the same sign as the same physical turn unflipped.
      return Input::wheel_turn(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches
                                                                               : notches);
    }
    case SDL_WINDOWEVENT:
      // Events that may have uncovered or resized the picture ask for a redraw; the others, such
      // as focus changes or a move, are ignored.
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          return Input::of(Input::Kind::redraw);
        default:
          return std::nullopt;
      }
    // A reset render target or device can lose what was drawn, so it also asks for a redraw.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      return Input::of(Input::Kind::redraw);
    default:
      return std::nullopt;
  }
}

std::vector<Input> read_input_batch(const Viewport& view, const CanvasMetricsProvider& metrics) {
  // Take the whole batch first: events after a quit are dropped with it.
  SDL_PumpEvents();
  std::vector<SDL_Event> batch;
  SDL_Event chunk[64];
  int got = 0;
  // Removes events from the queue 64 at a time until SDL_PeepEvents returns 0 or an error.
  while ((got = SDL_PeepEvents(chunk, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    batch.insert(batch.end(), chunk, chunk + got);
  }
  std::vector<Input> inputs;
  for (const SDL_Event& event : batch) {
    const std::optional<Input> input = translate_event(event, view, metrics);
    if (!input) continue;
    inputs.push_back(*input);
    // Inputs before the quit are still returned; nothing after it is translated.
    if (input->kind == Input::Kind::quit) return inputs;
  }
  // A stop signal ends the program as closing the window does.
  if (stop_requested()) inputs.push_back(Input::of(Input::Kind::quit));
  return inputs;
}

}  // namespace nuriham
