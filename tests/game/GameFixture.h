#pragma once
// A clean engine with the services installed on a throwaway preferences file, the
// game's types registered and its shared state back at process start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    ml::InstallEngineSystems(config);
    services = ml::SceneManager::Get().GetSystem<ml::Services>();
  }

  // Services are process-wide: to change the platform, start them again.
  void RestartServices() {
    ml::SceneManager::Get().Shutdown();
    ml::SceneManager::Get().SetLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    InstallSystems();
    scene = &ml::SceneManager::Get().CreateEmptyScene("Test");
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
