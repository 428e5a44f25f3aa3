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
  long long frames = 0;
  while (frames < limit && !manager.quitRequested()) {
    if (hooks.beforeFrame) hooks.beforeFrame();
    manager.Step(kFrameTime);
    ++frames;
  }
  if (hooks.finish) hooks.finish(frames);
  return 0;
}

}  // namespace ml
