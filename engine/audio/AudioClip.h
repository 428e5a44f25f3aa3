#pragma once
// A sound, described by synthesis parameters in a JSON asset and rendered to mono
// float samples at 44100 Hz when it loads (or, in a run that renders lazily, when the
// mixer first plays it). Every sound of the game is made this
// way; there are no sound files.
//
//   { "type": "AudioClip", "volume": 0.8,
//     "layers": [ { "waveform": "sine", "frequency": 660, "frequencyEnd": 330,
//                   "duration": 0.15, "attack": 0.005, "decay": 0.05,
//                   "sustain": 0.6, "release": 0.1 } ] }
//
// A clip is the sum of its layers (partials, noise bursts, the notes of a jingle),
// each starting `delay` seconds in. A layer holds its note for `duration` seconds
// (attack, decay to the sustain level, sustain) and then fades out over `release`.
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/ClipSamples.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace ml {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };
enum class FilterKind { None, Lowpass, Highpass, Bandpass };

template <>
struct EnumNames<Waveform> {
  static constexpr std::array names{"sine", "square", "triangle", "saw", "noise"};
};
template <>
struct EnumNames<FilterKind> {
  static constexpr std::array names{"none", "lowpass", "highpass", "bandpass"};
};

struct SynthLayer {
  Waveform waveform = Waveform::Sine;
  float frequency = 440.0f;   // Hz at the start
  float frequencyEnd = 0.0f;  // Hz at the end of the note; 0 keeps `frequency`
  float delay = 0.0f;         // seconds from the clip's start
  float duration = 0.2f;      // seconds held before the release
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;  // level held after the decay, 0..1
  float release = 0.1f;
  float volume = 1.0f;
  float dutyCycle = 0.5f;     // square waves: share of the period spent high
  float vibratoRate = 0.0f;   // Hz
  float vibratoDepth = 0.0f;  // semitones
  FilterKind filter = FilterKind::None;
  float cutoff = 2000.0f;  // Hz at the start of the note
  float cutoffEnd = 0.0f;  // Hz at the end; 0 keeps `cutoff`
  float resonance = 0.7f;  // filter Q
  float drive = 0.0f;      // soft saturation, 0 clean
  int seed = 1;            // noise sequence

  static void Reflect(TypeBuilder<SynthLayer>& t);
  // Seconds from the layer's own start until it is silent.
  float length() const { return duration + release; }
};

class AudioClip final : public Asset {
 public:
  static constexpr int kSampleRate = 44100;

  float volume = 1.0f;
  std::vector<SynthLayer> layers;

  static void Reflect(TypeBuilder<AudioClip>& t);
  // Checks the parameters (ContentError naming the file and field) and renders, or
  // leaves the rendering to the first use when the run renders lazily.
  void OnLoaded() override;
  // When clips loaded from now on render their samples. Process-wide, set by the
  // platform before the content loads.
  enum class Synthesis {
    AtLoad,       // the default (tests, tools)
    OnFirstPlay,  // a window and the browser: the first play renders on the main
                  // thread, so the audio device's thread never does, and clips never
                  // played cost nothing
    WhenHeard,    // headless: only when a listener hears it mixed; most never are
  };
  static void SetSynthesis(Synthesis when);
  // Renders the samples now, on the calling thread, unless only what is heard renders.
  // Called on the main thread by each play, before the mixer gets the clip.
  void PrepareToPlay() const;
  // Renders the next clip loaded lazily that has not been rendered yet, if one is left
  // (main thread only); false once none is. The browser calls it while it is idle, so
  // that a clip is ready before it first plays.
  static bool RenderWaitingClip();
  // Renders the layers again after they were changed in code.
  void Synthesize();
  // Uses these samples as the clip (code-made clips, tests).
  void SetSamples(std::vector<float> samples);

  // Renders them first if the clip has not been yet.
  const std::vector<float>& samples() const { return samples_->Get(); }
  // Shared with the mixer, which may still be playing it when the clip changes.
  const std::shared_ptr<const ClipSamples>& sharedSamples() const { return samples_; }
  int frameCount() const { return samples_->frameCount(); }
  float length() const { return static_cast<float>(frameCount()) / kSampleRate; }

 private:
  void Validate() const;

  std::shared_ptr<const ClipSamples> samples_ =
      std::make_shared<const ClipSamples>(std::vector<float>());
};

}  // namespace ml
