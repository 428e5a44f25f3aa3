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
  // Any thread: the first caller renders, a caller meanwhile waits for that render.
  const std::vector<float>& Get() const;
  // Whether the samples are there (given, or rendered by a call of Get).
  bool rendered() const { return !pending_.load(); }

 private:
  int frameCount_;
  mutable Render render_;
  mutable std::once_flag rendered_;
  mutable std::vector<float> samples_;
  mutable std::atomic<bool> pending_{false};  // a render still waits for its first Get
};

}  // namespace ml
