#pragma once
// Renders synthesis layers to samples: oscillator with pitch sweep and vibrato,
// an ADSR envelope, an optional swept state-variable filter and soft saturation.
// The result never exceeds full scale: a sum that would clip is scaled down.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ml {

class Synthesizer {
 public:
  explicit Synthesizer(int sampleRate = AudioClip::kSampleRate) : sampleRate_(sampleRate) {}

  std::vector<float> Render(const std::vector<SynthLayer>& layers, float volume) const;
  // How many samples Render gives for these layers (without rendering them).
  int FrameCount(const std::vector<SynthLayer>& layers) const;
  // Adds one layer into `out`, which is long enough for it.
  void RenderLayer(const SynthLayer& layer, std::vector<float>& out) const;
  // The envelope level of a layer `t` seconds after its start.
  static float Envelope(const SynthLayer& layer, float t);

  // The largest level a mix may reach before it is scaled down.
  static constexpr float kHeadroom = 0.98f;

 private:
  int sampleRate_;
};

}  // namespace ml
