/*
 * Splits frame time into consecutive parts and reports the median of each over a run. Two probes
 * in the render stage write wall-clock and thread CPU readings into one FrameMarks that they share
 * by reference, so it must outlive them. The caller supplies the frame's start and end, and adds
 * the marks only once both probes have run.
 */
#include "FrameSplit.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "render/Gl.h"

namespace bench {
namespace {

// Time the calling thread has run: unlike the wall clock, it leaves out waiting and what
// other processes on a shared machine take.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Sits at one of the two probe places around the renderer, in the render stage.
class RenderProbe final : public ml::System {
 public:
  RenderProbe(ml::SystemPlace place, FrameMarks& marks, bool finish)
      : System(place, {ml::Stage::Render}), marks_(marks), finish_(finish) {}
  void OnRender() override {
    if (place() == ml::SystemPlace::RenderStartProbe) {
      marks_.beforeRender = Clock::now();
      marks_.cpuBeforeRender = ThreadMilliseconds();
      return;
    }
    marks_.afterCalls = Clock::now();
    marks_.cpuAfterCalls = ThreadMilliseconds();
    // Blocks until the GL work issued so far is complete, so it must sit between the two marks;
    // without it their difference is close to zero.
    if (finish_) glFinish();
    marks_.afterRaster = Clock::now();
  }

 private:
  FrameMarks& marks_;
  bool finish_;
};

double At(const std::vector<double>& sorted, size_t skip, double share) {
  const size_t count = sorted.size() - skip;
  return sorted[skip +
                std::min(count - 1, static_cast<size_t>(share * static_cast<double>(count)))];
}

}  // namespace

std::vector<std::unique_ptr<ml::System>> MakeProbes(FrameMarks& marks, bool finish) {
  std::vector<std::unique_ptr<ml::System>> probes;
  probes.push_back(std::make_unique<RenderProbe>(ml::SystemPlace::RenderStartProbe, marks, false));
  probes.push_back(std::make_unique<RenderProbe>(ml::SystemPlace::RenderEndProbe, marks, finish));
  return probes;
}

// Sorts its own copy, and only past `skip`, so the warm-up values stay out.
Spread SpreadOf(std::vector<double> values, size_t skip) {
  if (values.size() <= skip) return {};
  std::sort(values.begin() + static_cast<long>(skip), values.end());
  return {At(values, skip, 0.5), At(values, skip, 0.99)};
}

SplitTimes::SplitTimes(size_t frames) {
  for (auto& part : parts_) part.reserve(frames);
}

// Five moments bound four intervals; the last part holds CPU time instead.
void SplitTimes::Add(const FrameMarks& m, Clock::time_point end) {
  const Clock::time_point at[] = {m.start, m.beforeRender, m.afterCalls, m.afterRaster, end};
  for (size_t i = 0; i + 1 < parts_.size(); ++i) {
    parts_[i].push_back(std::chrono::duration<double, std::milli>(at[i + 1] - at[i]).count());
  }
  parts_.back().push_back(m.cpuAfterCalls - m.cpuBeforeRender);
}

void SplitTimes::Print(size_t skip) const {
  const char* names[] = {"step before drawing", "renderer's GL calls", "rasteriser (glFinish)",
                         "present", "GL calls' own CPU"};
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (parts_[i].size() <= skip) return;
    std::printf("  %-22s %.2f ms\n", names[i], SpreadOf(parts_[i], skip).median);
  }
}

}  // namespace bench
