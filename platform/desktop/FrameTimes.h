#pragma once
// Frame times of a run, kept in a buffer sized up front so measuring costs nothing in
// the frame loop. The platforms fill it; benchmarks read the figures.
#include <algorithm>
#include <vector>

namespace ml {

class FrameTimes {
 public:
  explicit FrameTimes(size_t capacity = 36000) { seconds_.reserve(capacity); }
  void Add(double seconds) {
    if (seconds_.size() < seconds_.capacity()) seconds_.push_back(seconds);
  }
  size_t count() const { return seconds_.size(); }
  // The median of the frames after the first `skip` (which build caches and warm up).
  double Median(size_t skip = 0) const {
    if (seconds_.size() <= skip) return 0.0;
    std::vector<double> sorted(seconds_.begin() + static_cast<long>(skip), seconds_.end());
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                     sorted.end());
    return sorted[sorted.size() / 2];
  }
  const std::vector<double>& seconds() const { return seconds_; }

 private:
  std::vector<double> seconds_;
};

}  // namespace ml
