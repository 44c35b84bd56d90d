// Decides when the browser game has nothing to do, so that its loop can stop
// running on every animation frame of the page (an idle page then costs next
// to nothing), and when it must run every frame again.
//
// The game is idle after a run of quiet frames: no input waited, the page
// handed over no action, no countdown ran (the answer's feedback), the page
// object was there and already held the frame's state, and nothing new was
// sent to it or shown. Before the page object has taken a state the game is
// never idle: a page that sets its object up late gets the screen at once.
#pragma once

namespace nuriham {

// What one frame did, as the idle watch needs to know it.
struct FrameActivity {
  bool input = false;          // input events waited at the frame's start
  bool page_action = false;    // the page handed over something for the game
  bool timer_running = false;  // a countdown of frames runs
  bool page_current = false;   // the page object was there and holds the frame's state
  bool changed = false;        // a new state went to the page, or pixels were shown
};

class IdleWatch {
 public:
  explicit IdleWatch(int quiet_frames) : quiet_frames_(quiet_frames) {}

  // After each frame: whether the game is idle from now on. Any activity
  // ends idleness at once.
  bool after_frame(const FrameActivity& frame) {
    const bool quiet = !frame.input && !frame.page_action && !frame.timer_running &&
                       frame.page_current && !frame.changed;
    quiet_run_ = quiet ? quiet_run_ + 1 : 0;
    idle_ = quiet_run_ >= quiet_frames_;
    return idle_;
  }

  // Something outside the game happened (an input event on the page, the
  // tab shown again): busy until another run of quiet frames.
  void wake() {
    quiet_run_ = 0;
    idle_ = false;
  }

  bool idle() const { return idle_; }

 private:
  int quiet_frames_;
  int quiet_run_ = 0;
  bool idle_ = false;
};

}  // namespace nuriham
