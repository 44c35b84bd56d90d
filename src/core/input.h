// The game's input: what a key, a press, a wheel turn or closing the window
// means to the game, whatever device it came from. The platform makes these
// values from SDL's events (platform/input_events.h); the engine acts on them
// and never sees an SDL event.
#pragma once

#include "core/types.h"

namespace nuriham {

// An arrow key's direction, for moving the keyboard focus.
enum class Direction { left, right, up, down };

struct Input {
  enum class Kind {
    press,    // a left-button press or a finger down, at pos
    confirm,  // Space or Return
    back,     // Escape
    guide,    // I: the guide screen
    move,     // an arrow key, towards direction
    wheel,    // the wheel turned by wheel_steps notches
    quit,     // the window was closed
    redraw,   // the window's contents were lost or it changed size: show the whole frame again
  };

  Kind kind = Kind::confirm;
  ScreenPos pos;                          // press
  bool from_touch = false;                // press: a finger rather than the mouse
  Direction direction = Direction::left;  // move
  int wheel_steps = 0;                    // wheel: positive turned up, away from the user

  static constexpr Input of(Kind kind) {
    Input in;
    in.kind = kind;
    return in;
  }
  static constexpr Input press_at(ScreenPos at, bool from_touch = false) {
    Input in = of(Kind::press);
    in.pos = at;
    in.from_touch = from_touch;
    return in;
  }
  static constexpr Input move_towards(Direction direction) {
    Input in = of(Kind::move);
    in.direction = direction;
    return in;
  }
  static constexpr Input wheel_turn(int steps) {
    Input in = of(Kind::wheel);
    in.wheel_steps = steps;
    return in;
  }

  friend bool operator==(const Input&, const Input&) = default;
};

}  // namespace nuriham
