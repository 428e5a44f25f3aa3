/*
 * Describes a clip's fields for loading, checks them once loaded, and turns the layers into
 * samples either at once or later. When rendering is put off, OnLoaded stores a callback in the
 * shared samples and puts a weak reference in a queue, which RenderWaitingClip works through
 * oldest first. A play may get there sooner through PrepareToPlay. The mode is process-wide and is
 * read both at load and at each play, so it has to be set before clips load.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <deque>
#include <string>

#include "engine/audio/Synthesizer.h"
#include "engine/core/ContentError.h"

namespace ml {

namespace {
constexpr float kLongestClip = 10.0f;  // seconds; longer is an authoring slip
// Half the sample rate, 44100 / 2 = 22050 Hz, is the highest frequency the samples can represent.
constexpr float kNyquist = AudioClip::kSampleRate / 2.0f;
std::atomic<AudioClip::Synthesis> synthesis{AudioClip::Synthesis::AtLoad};

// The samples of clips loaded lazily, oldest first, until they are rendered or gone.
std::deque<std::weak_ptr<const ClipSamples>>& WaitingClips() {
  // Weak references keep the queue from holding on to the samples of clips that have been dropped
  // or replaced.
  static std::deque<std::weak_ptr<const ClipSamples>> waiting;
  return waiting;
}

// Keeps a reference to the file name, so it must not outlive that string. `at` is the prefix of
// the reported field: "/layers/2" with "cutoff" gives "/layers/2/cutoff".
struct Check {
  const std::string& file;
  std::string at;
  void Range(const char* field, float value, float lo, float hi, const char* expected) const {
    if (!(value >= lo && value <= hi)) {  // also false for NaN
      throw ContentError(file, at + "/" + field,
                         std::string("expected ") + expected + ", found " + std::to_string(value));
    }
  }
};
}  // namespace

void SynthLayer::Reflect(TypeBuilder<SynthLayer>& t) {
  t.Field("waveform", &SynthLayer::waveform)
      .Field("frequency", &SynthLayer::frequency)
      .Field("frequencyEnd", &SynthLayer::frequencyEnd)
      .Field("delay", &SynthLayer::delay)
      .Field("duration", &SynthLayer::duration)
      .Field("attack", &SynthLayer::attack)
      .Field("decay", &SynthLayer::decay)
      .Field("sustain", &SynthLayer::sustain)
      .Field("release", &SynthLayer::release)
      .Field("volume", &SynthLayer::volume)
      .Field("dutyCycle", &SynthLayer::dutyCycle)
      .Field("vibratoRate", &SynthLayer::vibratoRate)
      .Field("vibratoDepth", &SynthLayer::vibratoDepth)
      .Field("filter", &SynthLayer::filter)
      .Field("cutoff", &SynthLayer::cutoff)
      .Field("cutoffEnd", &SynthLayer::cutoffEnd)
      .Field("resonance", &SynthLayer::resonance)
      .Field("drive", &SynthLayer::drive)
      .Field("seed", &SynthLayer::seed);
}

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) {
  t.Field("volume", &AudioClip::volume).Field("layers", &AudioClip::layers);
}

void AudioClip::Validate() const {
  const std::string& file = path();
  Check{file, ""}.Range("volume", volume, 0.0f, 4.0f, "a volume from 0 to 4");
  if (layers.empty()) throw ContentError(file, "/layers", "a clip needs at least one layer");
  for (size_t i = 0; i < layers.size(); ++i) {
    const SynthLayer& l = layers[i];
    const Check c{file, "/layers/" + std::to_string(i)};
    c.Range("frequency", l.frequency, 1.0f, kNyquist, "a frequency from 1 to 22050 Hz");
    c.Range("frequencyEnd", l.frequencyEnd, 0.0f, kNyquist, "0 or a frequency up to 22050 Hz");
    c.Range("delay", l.delay, 0.0f, kLongestClip, "seconds from 0 to 10");
    c.Range("duration", l.duration, 1e-3f, kLongestClip, "seconds from 0.001 to 10");
    c.Range("attack", l.attack, 0.0f, kLongestClip, "seconds from 0 to 10");
    c.Range("decay", l.decay, 0.0f, kLongestClip, "seconds from 0 to 10");
    c.Range("sustain", l.sustain, 0.0f, 1.0f, "a level from 0 to 1");
    c.Range("release", l.release, 0.0f, kLongestClip, "seconds from 0 to 10");
    c.Range("volume", l.volume, 0.0f, 4.0f, "a volume from 0 to 4");
    c.Range("dutyCycle", l.dutyCycle, 0.01f, 0.99f, "a share from 0.01 to 0.99");
    c.Range("vibratoRate", l.vibratoRate, 0.0f, 100.0f, "0 to 100 Hz");
    c.Range("vibratoDepth", l.vibratoDepth, 0.0f, 24.0f, "0 to 24 semitones");
    c.Range("cutoff", l.cutoff, 1.0f, kNyquist, "a frequency from 1 to 22050 Hz");
    c.Range("cutoffEnd", l.cutoffEnd, 0.0f, kNyquist, "0 or a frequency up to 22050 Hz");
    c.Range("resonance", l.resonance, 0.1f, 30.0f, "a filter Q from 0.1 to 30");
    c.Range("drive", l.drive, 0.0f, 10.0f, "a drive from 0 to 10");
    // Each time can be in range while the sum is not: delay 6, duration 3 and release 2 end at 11
    // seconds and are refused.
    if (l.delay + l.length() > kLongestClip) {
      throw ContentError(file, c.at, "the layer ends after 10 seconds");
    }
  }
}

void AudioClip::SetSynthesis(Synthesis when) {
  synthesis.store(when);
}

bool AudioClip::RenderWaitingClip() {
  auto& waiting = WaitingClips();
  while (!waiting.empty()) {
    const std::shared_ptr<const ClipSamples> samples = waiting.front().lock();
    // The entry goes whether or not it needs rendering, so a clip already rendered by a play is
    // passed over and the loop moves towards the end of the queue.
    waiting.pop_front();
    if (samples && !samples->rendered()) {
      samples->Get();
      return true;
    }
  }
  return false;
}

void AudioClip::OnLoaded() {
  // Checking comes first, so a bad clip throws before its layers reach the synthesizer.
  Validate();
  if (synthesis.load() == Synthesis::AtLoad) {
    Synthesize();
    return;
  }
  const Synthesizer synthesizer;
  // The frame count is worked out now, so the clip's length is known before anything renders. The
  // callback owns copies of the layers and volume, because a voice may hold these samples after
  // the clip has changed or gone.
  samples_ = std::make_shared<const ClipSamples>(synthesizer.FrameCount(layers),
                                                 [synthesizer, layers = layers, volume = volume] {
                                                   return synthesizer.Render(layers, volume);
                                                 });
  WaitingClips().push_back(samples_);
}

void AudioClip::PrepareToPlay() const {
  if (synthesis.load() != Synthesis::WhenHeard) samples_->Get();
}

void AudioClip::Synthesize() {
  // A new object replaces the old one instead of changing it, so a voice already playing keeps the
  // samples it started with.
  samples_ = std::make_shared<const ClipSamples>(Synthesizer().Render(layers, volume));
}

void AudioClip::SetSamples(std::vector<float> samples) {
  samples_ = std::make_shared<const ClipSamples>(std::move(samples));
}

}  // namespace ml
