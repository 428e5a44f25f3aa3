/*
 * Turns a list of layers into one buffer of samples. Render sizes the buffer with FrameCount, lets
 * each layer add itself through RenderLayer, then applies the volume and lowers the whole if its
 * peak is too high. Within a layer each sample passes through oscillator, filter, saturation and
 * envelope in that order, while pitch and cutoff sweep over the layer's duration. Phase, filter
 * memory and noise generator start anew for each layer, so a layer sounds the same whatever is
 * rendered before it.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"

namespace ml {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The shortest attack and release: a sharper edge would click.
constexpr float kMinAttack = 0.001f;
constexpr float kMinRelease = 0.004f;

// Softens the jumps of square and saw waves so they do not alias into hiss.
float PolyBlep(float t, float dt) {
  // The correction climbs from -1 to 0 here and from 0 to 1 just before the wrap, so a square's
  // raw jump to 1 starts at 0 instead.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float Oscillator(const SynthLayer& layer, float phase, float dt, Random& noise) {
  switch (layer.waveform) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Square: {
      const float duty = layer.dutyCycle;
      float v = phase < duty ? 1.0f : -1.0f;
      v += PolyBlep(phase, dt);
      // The falling edge sits at `duty`; this shift moves it to 0, where PolyBlep works.
      v -= PolyBlep(std::fmod(phase + 1.0f - duty, 1.0f), dt);
      return v - (2.0f * duty - 1.0f);  // a narrow pulse would otherwise carry an offset
    }
    case Waveform::Triangle:
      return 1.0f - 4.0f * std::abs(phase - 0.5f);
    case Waveform::Saw:
      return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    case Waveform::Noise:
      return noise.Range(-1.0f, 1.0f);
  }
  return 0.0f;
}

// A sweep from `from` to `to` evenly in pitch; `to` of 0 holds `from`.
float Sweep(float from, float to, float u) {
  if (to <= 0.0f || to == from) return from;
  return from * std::pow(to / from, u);
}

// State-variable filter in trapezoidal form: stable at any cutoff below Nyquist.
class Filter {
 public:
  Filter(FilterKind kind, float resonance) : kind_(kind), k_(1.0f / std::max(resonance, 0.1f)) {}
  float Process(float x, float cutoff, float sampleRate) {
    if (kind_ == FilterKind::None) return x;
    // The upper limit keeps the tangent's argument below a quarter turn, where it would blow up.
    const float fc = std::clamp(cutoff, 20.0f, 0.45f * sampleRate);
    const float g = std::tan(std::numbers::pi_v<float> * fc / sampleRate);
    const float a1 = 1.0f / (1.0f + g * (g + k_));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Both states carry over to the next sample, so one Filter serves one signal, fed in order.
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (kind_) {
      case FilterKind::Lowpass:
        return v2;
      case FilterKind::Highpass:
        return x - k_ * v1 - v2;
      case FilterKind::Bandpass:
        return v1;
      case FilterKind::None:
        break;
    }
    return x;
  }

 private:
  FilterKind kind_;
  float k_;
  float ic1_ = 0.0f;
  float ic2_ = 0.0f;
};

float Saturate(float x, float drive) {
  if (drive <= 0.0f) return x;
  const float k = 1.0f + 10.0f * drive;
  // Dividing by tanh(k) keeps an input of 1 at 1 for any positive drive.
  return std::tanh(k * x) / std::tanh(k);
}
}  // namespace

float Synthesizer::Envelope(const SynthLayer& layer, float t) {
  if (t <= 0.0f) return 0.0f;
  const float attack = std::max(layer.attack, kMinAttack);
  auto held = [&](float h) {
    if (h < attack) return h / attack;
    const float d = h - attack;
    if (d < layer.decay) {
      const float rest = 1.0f - d / layer.decay;  // falls fast, then eases in
      return layer.sustain + (1.0f - layer.sustain) * rest * rest;
    }
    return layer.sustain;
  };
  if (t <= layer.duration) return held(t);
  const float release = std::max(layer.release, kMinRelease);
  const float r = (t - layer.duration) / release;
  if (r >= 1.0f) return 0.0f;
  // The release starts from the level reached, not from sustain, so a note that ends during its
  // attack does not jump: 0.05 s of a 0.1 s attack falls from 0.5.
  return held(layer.duration) * (1.0f - r) * (1.0f - r);
}

void Synthesizer::RenderLayer(const SynthLayer& layer, std::vector<float>& out) const {
  const float rate = static_cast<float>(sampleRate_);
  const size_t start = static_cast<size_t>(std::lround(layer.delay * rate));
  const float release = std::max(layer.release, kMinRelease);
  const size_t count = static_cast<size_t>(std::ceil((layer.duration + release) * rate));
  Random noise(static_cast<uint64_t>(layer.seed));
  Filter filter(layer.filter, layer.resonance);
  double phase = 0.0;
  // Start and count are rounded apart and can pass the buffer by a frame: a delay of 1.5 frames
  // and 10.2 frames of sound give 2 + 11 = 13, while FrameCount gives 12.
  for (size_t i = 0; i < count && start + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float u = std::min(t / layer.duration, 1.0f);
    float f = Sweep(layer.frequency, layer.frequencyEnd, u);
    if (layer.vibratoDepth > 0.0f && layer.vibratoRate > 0.0f) {
      // Depth is in semitones: 12 swings the pitch between half and double.
      f *= std::exp2(layer.vibratoDepth / 12.0f * std::sin(kTwoPi * layer.vibratoRate * t));
    }
    const float dt = std::min(f / rate, 0.5f);
    float v = Oscillator(layer, static_cast<float>(phase), dt, noise);
    phase += dt;
    phase -= std::floor(phase);
    v = filter.Process(v, Sweep(layer.cutoff, layer.cutoffEnd, u), rate);
    v = Saturate(v, layer.drive);
    out[start + i] += v * Envelope(layer, t) * layer.volume;
  }
}

int Synthesizer::FrameCount(const std::vector<SynthLayer>& layers) const {
  const float rate = static_cast<float>(sampleRate_);
  size_t length = 0;
  for (const SynthLayer& layer : layers) {
    const float end = layer.delay + layer.duration + std::max(layer.release, kMinRelease);
    length = std::max(length, static_cast<size_t>(std::ceil(end * rate)));
  }
  return static_cast<int>(length);
}

std::vector<float> Synthesizer::Render(const std::vector<SynthLayer>& layers, float volume) const {
  std::vector<float> out(static_cast<size_t>(FrameCount(layers)), 0.0f);
  for (const SynthLayer& layer : layers) RenderLayer(layer, out);
  float peak = 0.0f;
  for (float& s : out) {
    s *= volume;
    peak = std::max(peak, std::abs(s));
  }
  if (peak > kHeadroom) {
    // One factor for all samples keeps the balance of the layers: a peak of 1.96 halves
    // everything.
    const float scale = kHeadroom / peak;
    for (float& s : out) s *= scale;
  }
  return out;
}

}  // namespace ml
