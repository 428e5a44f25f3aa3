#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "platform/FrameDriver.h"
#include "platform/Platform.h"

namespace ml {
namespace {

// No window, no clock, no events. The present plays a frame's worth of sound, so sounds
// start, end and loop exactly as they would on a device: into a scratch buffer when a
// recorder listens, else only counted, so that no clip is rendered for nobody.
class HeadlessDevice final : public PlatformDevice {
 public:
  bool HasClock() const override { return false; }
  bool Open() override {
    AudioClip::SetSynthesis(AudioClip::Synthesis::WhenHeard);  // before the content loads
    return true;
  }
  bool Started() override {
    if (AudioMixer* mixer = AudioMixer::Find()) mixer->SetOutputRate(kRate);
    return true;
  }
  void Present() override {
    AudioMixer* mixer = AudioMixer::Find();
    if (!mixer) return;
    if (mixer->listened()) {
      mixer->Mix(scratch_.data(), kFramesPerStep, 1);
    } else {
      mixer->Advance(kFramesPerStep);
    }
  }

 private:
  static constexpr int kRate = 44100;
  static constexpr int kFramesPerStep = kRate / 60;
  std::array<float, kFramesPerStep> scratch_{};
};

}  // namespace

int RunHeadless(const RunOptions& options, const AppHooks& hooks) {
  RunOptions run = options;
  // Without --frames a headless run ends when the game asks, or after ten minutes of
  // game time so that a stuck run cannot hang a test.
  if (run.frames < 0) run.frames = 60 * 60 * 10;
  HeadlessDevice device;
  return FrameDriver(device, run, hooks).Run();
}

}  // namespace ml
