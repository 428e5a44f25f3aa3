#pragma once
// The scene manager: the one process-wide engine object. It owns the active scene,
// the clock, the random source, the log, the trace and the engine systems, and runs
// the frame in a fixed order (docs/architecture.md, "The frame").
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"

namespace ml {

using SystemList = std::vector<std::unique_ptr<System>>;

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
  // Told as a scene load begins (true) and ends (false): the old scene's unload, the
  // new one's build and the systems' OnSceneLoaded. Tools that measure frames keep
  // loading apart from them.
  using LoadListener = void (*)(bool loading);
  void SetLoadListener(LoadListener listener) { loadListener_ = listener; }
  // An empty live scene (tests and code-built demos).
  Scene& CreateEmptyScene(const std::string& name);
  Scene& activeScene();

  // Runs one frame of `unscaledDelta` seconds.
  void Step(float unscaledDelta);

  Time& time() { return time_; }
  Random& random() { return random_; }
  EventTrace& trace() { return trace_; }

  // Installs systems, each at the place it declares (System.h), then tells each of
  // them. Throws std::logic_error when a place is already taken: every system is made
  // and installed exactly once, from the one list the app (or a test) puts together.
  void InstallSystems(SystemList systems);
  // Installs default-made systems of the given types (tests and small tools).
  template <class... T>
  void InstallSystems() {
    SystemList systems;
    (systems.push_back(std::make_unique<T>()), ...);
    InstallSystems(std::move(systems));
  }

  // Installs one system and returns it (tests and small tools).
  template <class T>
  T& InstallSystem(std::unique_ptr<T> system) {
    T& installed = *system;
    SystemList systems;
    systems.push_back(std::move(system));
    InstallSystems(std::move(systems));
    return installed;
  }

  // The installed system of type T. Throws std::logic_error naming it when it is missing.
  template <class T>
  T& GetSystem() const {
    if (T* system = FindSystem<T>()) return *system;
    ThrowMissing(T::kPlace);
  }
  // The installed system of type T, or null (code that also runs without it).
  template <class T>
  T* FindSystem() const {
    return dynamic_cast<T*>(places_[static_cast<size_t>(T::kPlace)]);
  }
  // The system a component joins as it comes to life. A missing system is reported
  // (once per system until Shutdown, naming the component and its object) and the
  // component stays out of it.
  template <class T>
  T* Join(const Component& component) {
    T* system = FindSystem<T>();
    if (!system) ReportMissing(T::kPlace, component);
    return system;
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
  [[noreturn]] static void ThrowMissing(SystemPlace place);
  void ReportMissing(SystemPlace place, const Component& component);
  void RunStage(Stage stage, void (System::*step)());

  std::unique_ptr<Scene> scene_;
  static constexpr size_t kPlaces = static_cast<size_t>(SystemPlace::Count);
  std::vector<std::unique_ptr<System>> systems_;  // in place order
  std::array<System*, kPlaces> places_{};
  std::array<std::vector<System*>, static_cast<size_t>(Stage::Count)> stages_;
  std::array<bool, kPlaces> reported_{};
  SceneBuilder builder_;
  AssetLoader* assets_ = nullptr;
  std::optional<std::string> pendingLoad_;
  Time time_;
  Random random_;
  EventTrace trace_;
  std::function<void(std::string_view)> logSink_;
  LoadListener loadListener_ = nullptr;
  bool quietLog_ = false;
  bool quitRequested_ = false;
};

}  // namespace ml
