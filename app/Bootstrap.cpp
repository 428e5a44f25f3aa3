#include "app/Bootstrap.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace app {

Bootstrap::Bootstrap(Options options, const char* argv0)
    : options_(std::move(options)), argv0_(argv0) {}

Bootstrap::~Bootstrap() { ml::SceneManager::Get().Shutdown(); }

bool Bootstrap::Start() {
  ml::SceneManager& manager = ml::SceneManager::Get();
  if (!options_.trace.empty() && !manager.trace().Open(options_.trace)) {
    ml::LogError("cannot write the trace file " + options_.trace);
    return false;
  }
  manager.random().Seed(options_.seed);
  content_ = std::make_unique<ml::ContentLibrary>(ml::FindContentRoot(options_.content, argv0_));
  content_->Install();
  try {
    manager.LoadSceneNow(options_.scene);
  } catch (const ml::ContentError& e) {
    ml::LogError(e.what());
    return false;
  }
  return true;
}

void Bootstrap::BeforeFrame() {}

void Bootstrap::Finish(long long frames) {
  ml::SceneManager::Get().trace().Emit("end", {{"frames", frames}});
  ml::SceneManager::Get().trace().Close();
}

}  // namespace app
