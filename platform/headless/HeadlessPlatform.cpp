#include <array>

#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneManager.h"
#include "platform/Platform.h"

namespace ml {

int RunHeadless(const RunOptions& options, const AppHooks& hooks) {
  if (!hooks.start || !hooks.start()) return 1;
  constexpr float kFrameTime = 1.0f / 60.0f;
  // Without --frames a headless run ends when the game asks, or after ten minutes
  // of game time so that a stuck run cannot hang a test.
  const long long limit = options.frames >= 0 ? options.frames : 60LL * 60 * 10;
  SceneManager& manager = SceneManager::Get();
  // No device: the mixer still plays a frame's worth of sound per frame into a
  // scratch buffer, so sounds start, end and loop exactly as they would on a device.
  constexpr int kRate = 44100;
  constexpr int kFramesPerStep = kRate / 60;
  static std::array<float, kFramesPerStep> scratch;
  if (AudioMixer* mixer = AudioMixer::Find()) mixer->SetOutputRate(kRate);
  long long frames = 0;
  while (frames < limit && !manager.quitRequested()) {
    if (hooks.beforeFrame) hooks.beforeFrame();
    manager.Step(kFrameTime);
    if (AudioMixer* mixer = AudioMixer::Find()) mixer->Mix(scratch.data(), kFramesPerStep, 1);
    ++frames;
  }
  if (hooks.finish) hooks.finish(frames);
  return 0;
}

}  // namespace ml
