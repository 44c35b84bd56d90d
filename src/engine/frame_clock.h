// The pace of the frame loop.
#pragma once

#include <cstdint>

namespace nuriham {

// Paces the loop to at most `fps` frames a second by sleeping out the rest of
// each frame. With pacing off (tests, benchmarks) it never waits.
class FrameClock {
 public:
  explicit FrameClock(bool pace = true) : pace_(pace) {}
  void tick(int fps);

 private:
  bool pace_;
  std::uint64_t last_ = 0;
};

}  // namespace nuriham
