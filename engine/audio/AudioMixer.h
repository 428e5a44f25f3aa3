#pragma once
// Mixes the playing sounds into the platform's output buffer. The main thread
// posts commands (play, stop, volume); the audio thread calls Mix, which takes the
// posted commands first and then renders. The hand-over is one short lock that the
// audio thread only tries: if the main thread holds it, the commands wait for the
// next buffer instead of the audio thread blocking. Mixing allocates nothing.
// With no device (headless runs) nothing takes the commands; past kMaxCommands
// new ones are dropped, so the queue stays bounded.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/ClipSamples.h"
#include "engine/core/System.h"

namespace ml {

class AudioMixer final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Audio;
  static constexpr int kMaxVoices = 32;
  static constexpr int kMaxCommands = 256;

  explicit AudioMixer(int outputRate = 44100);

  // Main thread. `voice` names the player (one sound at a time per voice id).
  void PostPlay(uint64_t voice, std::shared_ptr<const ClipSamples> samples, int sampleRate,
                float volume, float pitch, bool loop);
  // The same for samples made in code (tests, tools).
  void PostPlay(uint64_t voice, const std::shared_ptr<const std::vector<float>>& samples,
                int sampleRate, float volume, float pitch, bool loop);
  void PostStop(uint64_t voice);
  void PostVolume(uint64_t voice, float volume);
  void PostStopAll();

  // Any thread.
  void SetMasterVolume(float volume) { masterVolume_.store(volume); }
  float masterVolume() const { return masterVolume_.load(); }
  void SetMuted(bool muted) { muted_.store(muted); }
  bool muted() const { return muted_.load(); }
  // The device's rate, set before the device starts.
  void SetOutputRate(int rate) { outputRate_ = rate; }
  int outputRate() const { return outputRate_; }

  // Audio thread: writes `frames` interleaved frames of `channels` (1 or 2)
  // channels into `out`, replacing what was there. Output stays within [-1, 1].
  void Mix(float* out, int frames, int channels = 2);
  void MixInt16(int16_t* out, int frames, int channels = 2);
  // Plays `frames` frames that nobody hears: the commands are taken and every voice
  // moves on, starts, ends and loops exactly as Mix would move it, but no sample is
  // read, so a sound nobody hears is never rendered. The tap hears nothing.
  void Advance(int frames);
  // Whether a tap listens to what is mixed.
  bool listened() const { return static_cast<bool>(tap_); }
  // Hears every buffer Mix writes, on the thread that mixes (a recorder of what is
  // played). Set it before mixing starts.
  using Tap = std::function<void(const float* out, int frames, int channels)>;
  void SetTap(Tap tap) { tap_ = std::move(tap); }
  // Voices sounding after the last Mix.
  int activeVoiceCount() const { return activeVoices_.load(); }
  // Commands dropped because the queue was full (no device is taking them).
  int droppedCommands() const { return dropped_.load(); }

  void OnSceneUnloading() override { PostStopAll(); }

  static AudioMixer* Find();

 private:
  enum class CommandKind : uint8_t { Play, Stop, Volume, StopAll };
  struct Command {
    CommandKind kind;
    uint64_t voice;
    std::shared_ptr<const ClipSamples> samples;
    int sampleRate;
    float volume;
    float pitch;
    bool loop;
  };
  struct Voice {
    uint64_t id = 0;  // 0: free
    std::shared_ptr<const ClipSamples> samples;
    double position = 0.0;  // in source samples
    double step = 1.0;      // source samples per output frame
    float volume = 1.0f;
    bool loop = false;
    uint64_t started = 0;
  };

  void Post(Command command);
  void TakeCommands();
  void Apply(Command& command);
  Voice& FreeVoice();
  void MixVoice(Voice& voice, float* out, int frames, int channels);
  static void AdvanceVoice(Voice& voice, int frames);

  std::mutex lock_;
  std::vector<Command> posted_;    // guarded by lock_
  std::vector<Command> applying_;  // audio thread only
  std::array<Voice, kMaxVoices> voices_;
  uint64_t playCounter_ = 0;
  std::vector<float> scratch_;
  std::atomic<float> masterVolume_{1.0f};
  std::atomic<bool> muted_{false};
  std::atomic<int> activeVoices_{0};
  std::atomic<int> dropped_{0};
  int outputRate_;
  Tap tap_;
};

}  // namespace ml
