#pragma once
// The clocks of render_bench: where a frame's time goes (two probes around the renderer's
// render stage) and the median and tail of a run's frame times.
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/System.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Moments of one frame, taken by the probes before and after the renderer.
struct FrameMarks {
  Clock::time_point start, beforeRender, afterCalls, afterRaster;
  double cpuBeforeRender = 0.0, cpuAfterCalls = 0.0;  // the main thread's own time, ms
};

// The two probes, to install with the platform's systems. With `finish` the second one
// waits for the rasteriser (glFinish) before it takes its last mark.
std::vector<std::unique_ptr<ml::System>> MakeProbes(FrameMarks& marks, bool finish);

struct Spread {
  double median = 0.0;
  double p99 = 0.0;
};
// Of the values after the first `skip`.
Spread SpreadOf(std::vector<double> values, size_t skip);

// The median of each part of the frame, in milliseconds.
class SplitTimes {
 public:
  explicit SplitTimes(size_t frames);
  void Add(const FrameMarks& marks, Clock::time_point end);
  void Print(size_t skip) const;

 private:
  std::array<std::vector<double>, 5> parts_;
};

}  // namespace bench
