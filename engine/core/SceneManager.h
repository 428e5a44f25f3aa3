#pragma once
// The scene manager: the one process-wide engine object. It owns the active scene,
// the clock, the random source, the log, the trace and the engine systems, and runs
// the frame in a fixed order (docs/architecture.md, "The frame").
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventTrace.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"

namespace ml {

class SceneManager {
 public:
  static SceneManager& Get();

  // Builds the scene of that name into the given empty scene (the content layer).
  using SceneBuilder = std::function<void(Scene& scene, const std::string& name)>;
  void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
  void SetAssetLoader(AssetLoader* assets) { assets_ = assets; }
  AssetLoader* assets() const { return assets_; }

  // Loads a scene at once (start-up and tests). Throws ContentError on bad content.
  void LoadSceneNow(const std::string& name);
  // Loads at the end of the current frame.
  void LoadScene(const std::string& name) { pendingLoad_ = name; }
  void ReloadActiveScene();
  // An empty live scene (tests and code-built demos).
  Scene& CreateEmptyScene(const std::string& name);
  Scene& activeScene();

  // Runs one frame of `unscaledDelta` seconds.
  void Step(float unscaledDelta);

  Time& time() { return time_; }
  Random& random() { return random_; }
  EventTrace& trace() { return trace_; }

  System& AddSystem(std::unique_ptr<System> system);
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_) {
      if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
    }
    return nullptr;
  }

  // Log sinks beyond standard error and the trace (tests, the web console).
  void SetLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }
  void WriteLog(std::string_view level, std::string_view line);
  void SetQuietLog(bool quiet) { quietLog_ = quiet; }

  // Asks the platform to end the run after the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Drops the scene and the systems; the process-wide state starts over (tests).
  void Shutdown();

 private:
  SceneManager() = default;
  // The scene goes before the systems, so its last steps still find them.
  ~SceneManager() { Shutdown(); }
  void UnloadActiveScene();

  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<System>> systems_;
  SceneBuilder builder_;
  AssetLoader* assets_ = nullptr;
  std::optional<std::string> pendingLoad_;
  Time time_;
  Random random_;
  EventTrace trace_;
  std::function<void(std::string_view)> logSink_;
  bool quietLog_ = false;
  bool quitRequested_ = false;
};

}  // namespace ml
