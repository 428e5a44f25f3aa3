/*
 * Holds a clip's samples, given up front or rendered by a callback exactly once, on whichever
 * thread asks first.
 */
#include "engine/audio/ClipSamples.h"

#include <utility>

namespace ml {

ClipSamples::ClipSamples(std::vector<float> samples)
    : frameCount_(static_cast<int>(samples.size())), samples_(std::move(samples)) {}

ClipSamples::ClipSamples(int frameCount, Render render)
    : frameCount_(frameCount), render_(std::move(render)), pending_(render_ != nullptr) {}

const std::vector<float>& ClipSamples::Get() const {
  std::call_once(rendered_, [this] {
    if (!render_) return;
    samples_ = render_();
    samples_.resize(static_cast<size_t>(frameCount_), 0.0f);  // the length promised
    // Frees whatever the callback captured, which is no longer needed once the samples exist.
    render_ = nullptr;
    pending_.store(false);
  });
  return samples_;
}

}  // namespace ml
