#include "engine/core/SceneManager.h"

#include <cstdio>

#include "engine/core/Log.h"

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
  UnloadActiveScene();
  scene_ = std::make_unique<Scene>(name, true);
  time_.sceneTime = 0.0;
  trace_.SetClock(time_.frameCount, 0.0);
  scene_->SetTime(0.0);
  builder_(*scene_, name);
  trace_.Emit("scene_loaded", {{"scene", name}});
  for (auto& s : systems_) s->OnSceneLoaded();
}

void SceneManager::ReloadActiveScene() {
  pendingLoad_ = activeScene().name();
  trace_.Emit("reload", {{"scene", *pendingLoad_}});
}

void SceneManager::Step(float unscaledDelta) {
  time_.Advance(unscaledDelta);
  Scene& scene = activeScene();
  scene.SetTime(time_.sceneTime);
  trace_.SetClock(time_.frameCount, time_.sceneTime);

  for (auto& s : systems_) s->OnInput();
  scene.RunFirstFrames();
  scene.RunFrames();
  for (auto& s : systems_) s->OnTweens();
  for (auto& s : systems_) s->OnPhysics();
  scene.RunLateFrames();
  for (auto& s : systems_) s->OnLate();
  for (auto& s : systems_) s->OnAnimation();
  for (auto& s : systems_) s->OnAudio();
  for (auto& s : systems_) s->OnRender();
  scene.FlushDestroyed(time_.sceneTime);

  if (pendingLoad_) {
    const std::string name = std::move(*pendingLoad_);
    pendingLoad_.reset();
    LoadSceneNow(name);
  }
}

System& SceneManager::AddSystem(std::unique_ptr<System> system) {
  systems_.push_back(std::move(system));
  return *systems_.back();
}

void SceneManager::WriteLog(std::string_view level, std::string_view line) {
  if (!quietLog_) {
    std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(level.size()), level.data(),
                 static_cast<int>(line.size()), line.data());
  }
  TraceFields fields = {{"text", std::string(line)}};
  if (!level.empty()) fields["level"] = std::string(level.substr(0, level.find(':')));
  trace_.Emit("log", fields);
  if (logSink_) logSink_(line);
}

void SceneManager::Shutdown() {
  UnloadActiveScene();
  systems_.clear();
  pendingLoad_.reset();
  time_ = Time();
  trace_.SetClock(0, 0.0);
  random_.Seed(1);
  logSink_ = nullptr;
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
