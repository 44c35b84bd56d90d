#include "engine/frame_clock.h"

#include <SDL.h>

namespace nuriham {

void FrameClock::tick(int fps) {
  const std::uint64_t freq = SDL_GetPerformanceFrequency();
  const std::uint64_t frame = freq / static_cast<std::uint64_t>(fps);
  const std::uint64_t now = SDL_GetPerformanceCounter();
  // Signed: after a sleep that woke a little early, last_ lies ahead of now.
  const auto elapsed = static_cast<std::int64_t>(now - last_);
  if (!pace_ || last_ == 0 || elapsed >= static_cast<std::int64_t>(frame)) {
    // First frame, no pacing, or late: start counting from now, no catching up.
    last_ = now;
    return;
  }
  // Sleep to the frame's deadline (to the millisecond, never spinning); the
  // next deadline counts from this one, so the rate averages out at fps.
  const auto remaining = static_cast<std::uint64_t>(static_cast<std::int64_t>(frame) - elapsed);
  SDL_Delay(static_cast<std::uint32_t>(remaining * 1000 / freq));
  last_ += frame;
}

}  // namespace nuriham
