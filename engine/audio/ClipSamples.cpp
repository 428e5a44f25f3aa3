#include "engine/audio/ClipSamples.h"

#include <utility>

namespace ml {

ClipSamples::ClipSamples(std::vector<float> samples)
    : frameCount_(static_cast<int>(samples.size())),
      rendered_(true),
      samples_(std::move(samples)) {}

ClipSamples::ClipSamples(int frameCount, Render render)
    : frameCount_(frameCount), render_(std::move(render)), rendered_(false) {}

const std::vector<float>& ClipSamples::Get() const {
  std::call_once(once_, [this] {
    if (!render_) return;
    samples_ = render_();
    samples_.resize(static_cast<size_t>(frameCount_), 0.0f);  // the length promised
    render_ = nullptr;
    rendered_.store(true, std::memory_order_release);
  });
  return samples_;
}

}  // namespace ml
