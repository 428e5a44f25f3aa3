/*
 * Drives the engine through one process-wide object that holds at most one scene and the installed
 * systems. Step is the frame: it moves the clock, runs component steps and system stages in a
 * fixed order, destroys what is due, and only then carries out a load asked for meanwhile.
 * InstallSystems fills places_ for lookups and stages_ for the frame, both pointing at systems
 * that systems_ owns.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace ml {

SceneManager& SceneManager::Get() {
  static SceneManager manager;
  return manager;
}

Scene& SceneManager::activeScene() {
  if (!scene_) scene_ = std::make_unique<Scene>("Empty", true);
  return *scene_;
}

void SceneManager::UnloadActiveScene() {
  if (!scene_) return;
  // Systems hear of the unload while the scene's objects still exist, and scene_ stays set until
  // DestroyAll is done.
  for (auto& s : systems_) s->OnSceneUnloading();
  scene_->DestroyAll();
  scene_.reset();
}

Scene& SceneManager::CreateEmptyScene(const std::string& name) {
  UnloadActiveScene();
  scene_ = std::make_unique<Scene>(name, true);
  time_.sceneTime = 0.0;
  return *scene_;
}

void SceneManager::LoadSceneNow(const std::string& name) {
  if (!builder_) throw ContentError(name, "", "no content loader is installed");
  struct Loading {  // tells the listener the load is over, however it ends
    LoadListener listener;
    explicit Loading(LoadListener l) : listener(l) {
      if (listener) listener(true);
    }
    ~Loading() {
      if (listener) listener(false);
    }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;
  } loading(loadListener_);
  UnloadActiveScene();
  scene_ = std::make_unique<Scene>(name, true);
  time_.sceneTime = 0.0;
  // The clocks go back to 0 before builder_ runs, so the build does not see the old scene's time;
  // frameCount runs on across loads.
  trace_.SetClock(time_.frameCount, 0.0);
  scene_->SetTime(0.0);
  builder_(*scene_, name);
  if (trace_.active()) trace_.Emit("scene_loaded", {{"scene", name}});
  for (auto& s : systems_) s->OnSceneLoaded();
}

void SceneManager::ReloadActiveScene() {
  pendingLoad_ = activeScene().name();
  if (trace_.active()) trace_.Emit("reload", {{"scene", *pendingLoad_}});
}

void SceneManager::Step(float unscaledDelta) {
  time_.Advance(unscaledDelta);
  // This reference serves the whole frame, so a step that wants another scene must use LoadScene;
  // LoadSceneNow would destroy this one under it.
  Scene& scene = activeScene();
  scene.SetTime(time_.sceneTime);
  trace_.SetClock(time_.frameCount, time_.sceneTime);

  RunStage(Stage::Input, &System::OnInput);
  scene.RunFirstFrames();
  scene.RunFrames();
  RunStage(Stage::Tweens, &System::OnTweens);
  RunStage(Stage::Physics, &System::OnPhysics);
  scene.RunLateFrames();
  RunStage(Stage::Late, &System::OnLate);
  RunStage(Stage::Animation, &System::OnAnimation);
  RunStage(Stage::Audio, &System::OnAudio);
  RunStage(Stage::Render, &System::OnRender);
  scene.FlushDestroyed(time_.sceneTime);

  if (pendingLoad_) {
    // The request is taken out before the load, so a LoadScene call made while building stays as a
    // new request for the next frame's end.
    const std::string name = std::move(*pendingLoad_);
    pendingLoad_.reset();
    LoadSceneNow(name);
  }
}

void SceneManager::RunStage(Stage stage, void (System::*step)()) {
  for (System* system : stages_[static_cast<size_t>(stage)]) (system->*step)();
}

void SceneManager::InstallSystems(SystemList systems) {
  std::array<bool, kPlaces> taken{};
  // Every place is checked before anything is stored, so a throw here leaves the manager
  // unchanged. `taken` also catches two systems of one batch that declare the same place.
  for (size_t i = 0; i < kPlaces; ++i) taken[i] = places_[i] != nullptr;
  for (const auto& system : systems) {
    const auto place = static_cast<size_t>(system->place());
    if (place >= kPlaces || taken[place]) {
      throw std::logic_error("the " + std::string(PlaceName(system->place())) +
                             " system is installed twice");
    }
    taken[place] = true;
  }
  for (const auto& system : systems) places_[static_cast<size_t>(system->place())] = system.get();
  std::vector<System*> added;
  for (auto& system : systems) {
    added.push_back(system.get());
    systems_.push_back(std::move(system));
  }
  const auto byPlace = [](const auto& a, const auto& b) { return a->place() < b->place(); };
  std::stable_sort(systems_.begin(), systems_.end(), byPlace);
  // Rebuilt in full from the sorted systems_, so systems within a stage run in place order,
  // whatever order they were installed in.
  for (auto& stage : stages_) stage.clear();
  for (const auto& system : systems_) {
    for (size_t stage = 0; stage < stages_.size(); ++stage) {
      if (system->RunsIn(static_cast<Stage>(stage))) stages_[stage].push_back(system.get());
    }
  }
  std::stable_sort(added.begin(), added.end(), byPlace);
  // Told last, once places_ and stages_ are complete, so OnInstalled can find the other systems of
  // its batch.
  for (System* system : added) system->OnInstalled();
}

void SceneManager::ThrowMissing(SystemPlace place) {
  throw std::logic_error("the " + std::string(PlaceName(place)) + " system is not installed");
}

void SceneManager::ReportMissing(SystemPlace place, const Component& component) {
  bool& reported = reported_[static_cast<size_t>(place)];
  if (reported) return;
  reported = true;
  const TypeInfo* type = TypeRegistry::Instance().TypeOf(component);
  LogError(std::string(type ? type->name : "a component") + " on \"" +
           component.sceneObject().name() + "\" joins the " + std::string(PlaceName(place)) +
           " system, which is not installed: it will not run");
}

void SceneManager::WriteLog(std::string_view level, std::string_view line) {
  if (!quietLog_) {
    std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(level.size()), level.data(),
                 static_cast<int>(line.size()), line.data());
  }
  if (trace_.active()) {
    TraceFields fields = {{"text", std::string(line)}};
    // Cuts the prefix at its colon, so "warning: " is stored as "warning".
    if (!level.empty()) fields["level"] = std::string(level.substr(0, level.find(':')));
    trace_.Emit("log", fields);
  }
  if (logSink_) logSink_(line);
}

void SceneManager::Shutdown() {
  UnloadActiveScene();
  // Later systems may work with earlier ones (the UI with input) until they go.
  for (auto& stage : stages_) stage.clear();
  while (!systems_.empty()) {
    // `last` lives until the end of the turn, so its place already reads null when the system's
    // destructor runs.
    std::unique_ptr<System> last = std::move(systems_.back());
    systems_.pop_back();
    places_[static_cast<size_t>(last->place())] = nullptr;
  }
  reported_.fill(false);
  pendingLoad_.reset();
  // builder_, assets_ and quietLog_ are not reset and carry over.
  time_ = Time();
  trace_.SetClock(0, 0.0);
  random_.Seed(1);
  logSink_ = nullptr;
  loadListener_ = nullptr;
  quitRequested_ = false;
}

void Log(std::string_view line) {
  SceneManager::Get().WriteLog("", line);
}
void LogWarning(std::string_view line) {
  SceneManager::Get().WriteLog("warning: ", line);
}
void LogError(std::string_view line) {
  SceneManager::Get().WriteLog("error: ", line);
}

}  // namespace ml
