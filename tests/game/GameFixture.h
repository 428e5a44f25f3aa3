#pragma once
// A clean engine with the services installed on a throwaway preferences file, the
// game's types registered and its shared state back at process start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineSetup.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameTypes.h"
#include "game/core/GameClass.h"

namespace gametest {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ml::SceneManager& manager = ml::SceneManager::Get();
    manager.Shutdown();
    manager.SetQuietLog(true);
    manager.SetLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    ml::RegisterEngineTypes();
    game::RegisterGameTypes();
    game::GameClass::ResetProcessStateForTests();
    dir = std::filesystem::temp_directory_path() /
          ("ml-game-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    InstallSystems();
    scene = &manager.CreateEmptyScene("Test");
  }

  void TearDown() override {
    ml::SceneManager::Get().Shutdown();
    game::GameClass::ResetProcessStateForTests();
    std::filesystem::remove_all(dir);
  }

  virtual void InstallSystems() {
    ml::ServicesConfig config;
    config.prefsFile = dir / "prefs.json";
    config.writeAnalyticsFile = false;
    config.platform.isAndroid = android;
    config.platform.isEditor = editor;
    ml::SceneManager::Get().InstallSystems(ml::EngineSystems(config));
    services = &ml::SceneManager::Get().GetSystem<ml::Services>();
  }

  // Services are process-wide: to change the platform, start them again.
  void RestartServices() {
    ml::SceneManager::Get().Shutdown();
    ml::SceneManager::Get().SetLogSink(
        [this](std::string_view line) { logLines.emplace_back(line); });
    InstallSystems();
    scene = &ml::SceneManager::Get().CreateEmptyScene("Test");
  }

  // The trace lines of one event, written from OpenTrace on.
  void OpenTrace() {
    ASSERT_TRUE(ml::SceneManager::Get().trace().Open((dir / "trace.jsonl").string()));
  }
  std::vector<nlohmann::json> TraceEvents(const std::string& event) {
    ml::SceneManager::Get().trace().Close();
    std::vector<nlohmann::json> found;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (j["event"] == event) found.push_back(j);
    }
    return found;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ml::SceneManager::Get().Step(1.0f / 60.0f);
  }

  std::filesystem::path dir;
  ml::Services* services = nullptr;
  ml::Scene* scene = nullptr;
  std::vector<std::string> logLines;
  bool android = false;
  bool editor = false;
};

}  // namespace gametest
