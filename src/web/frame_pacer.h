// Decides which of the page's animation frames run a game frame, so the game
// runs at most `fps` frames a second on displays that refresh faster (120 Hz,
// 144 Hz) and every frame at 60 Hz, despite the jitter of frame timestamps.
#pragma once

namespace nuriham {

class FramePacer {
 public:
  explicit FramePacer(int fps) : frame_ms_(1000.0 / fps) {}

  // True when a game frame is due at now_ms (a monotonic clock in ms).
  bool due(double now_ms) {
    if (started_ && now_ms + kSlackMs < next_due_ms_) return false;
    // After a stall (a hidden tab, a slow frame) start afresh instead of
    // running a burst of frames to catch up.
    const bool behind = !started_ || now_ms - next_due_ms_ > frame_ms_;
    next_due_ms_ = behind ? now_ms + frame_ms_ : next_due_ms_ + frame_ms_;
    started_ = true;
    return true;
  }

 private:
  // Animation frames arrive with some jitter; a frame this early still runs.
  static constexpr double kSlackMs = 2.0;
  double frame_ms_;
  double next_due_ms_ = 0.0;
  bool started_ = false;
};

}  // namespace nuriham
