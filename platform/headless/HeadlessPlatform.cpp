#include <array>

#include "engine/audio/AudioMixer.h"
#include "platform/FrameDriver.h"
#include "platform/Platform.h"

namespace ml {
namespace {

// No window, no clock, no events. The present plays a frame's worth of sound into a
// scratch buffer, so sounds start, end and loop exactly as they would on a device.
class HeadlessDevice final : public PlatformDevice {
 public:
  bool HasClock() const override { return false; }
  bool Started() override {
    if (AudioMixer* mixer = AudioMixer::Find()) mixer->SetOutputRate(kRate);
    return true;
  }
  void Present() override {
    if (AudioMixer* mixer = AudioMixer::Find()) mixer->Mix(scratch_.data(), kFramesPerStep, 1);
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
