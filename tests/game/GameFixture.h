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
#include "tests/support/EngineFixture.h"
#include "tests/support/ScratchFolder.h"

namespace gametest {

class GameFixture : public support::EngineFixture {
 protected:
  GameFixture() { emptySceneName = "Test"; }

  void SetUp() override {
    Engine().Shutdown();
    ml::RegisterEngineTypes();
    game::RegisterGameTypes();
    game::GameClass::ResetProcessStateForTests();
    EngineFixture::SetUp();
  }

  void TearDown() override {
    EngineFixture::TearDown();
    game::GameClass::ResetProcessStateForTests();
  }

  // Every engine system, the services on the scratch folder's preferences file.
  void InstallSystems() override {
    ml::ServicesConfig config;
    config.prefsFile = dir / "prefs.json";
    config.writeAnalyticsFile = false;
    config.platform.isAndroid = android;
    config.platform.isEditor = editor;
    Engine().InstallSystems(ml::EngineSystems(config));
    services = &Engine().GetSystem<ml::Services>();
  }

  // Services are process-wide: to change the platform, start them again.
  void RestartServices() { Restart(); }

  // The trace lines of one event, written from OpenTrace on.
  void OpenTrace() { ASSERT_TRUE(Engine().trace().Open((dir / "trace.jsonl").string())); }
  std::vector<nlohmann::json> TraceEvents(const std::string& event) {
    Engine().trace().Close();
    std::vector<nlohmann::json> found;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (j["event"] == event) found.push_back(j);
    }
    return found;
  }

  support::ScratchFolder scratch{"game"};
  const std::filesystem::path dir = scratch.path();
  ml::Services* services = nullptr;
  bool android = false;
  bool editor = false;
};

}  // namespace gametest
