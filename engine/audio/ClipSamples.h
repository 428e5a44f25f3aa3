#pragma once
// A clip's samples, given at once or rendered the first time they are needed. A
// headless run that nobody listens to never renders a sound: its mixer only counts
// frames, which the length alone answers. Rendering is a pure function of the clip's
// recipe, so samples made late are the same, sample for sample, as samples made early.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace ml {

class ClipSamples {
 public:
  using Render = std::function<std::vector<float>()>;

  explicit ClipSamples(std::vector<float> samples);
  // `render` must give exactly `frameCount` samples.
  ClipSamples(int frameCount, Render render);

  int frameCount() const { return frameCount_; }
  // Whether Get() has the samples ready (rendered or given).
  bool rendered() const { return rendered_.load(std::memory_order_acquire); }
  // Any thread: the first caller renders, a caller meanwhile waits for that render.
  const std::vector<float>& Get() const;

 private:
  int frameCount_;
  mutable Render render_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> rendered_;
  mutable std::vector<float> samples_;
};

}  // namespace ml
