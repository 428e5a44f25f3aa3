#pragma once
// A clean engine for each test: the systems the fixture installs, an empty live scene
// (`emptySceneName`), the log kept quiet and collected, frames stepped at 60 per second. Everything
// is shut down after the test, so no test sees another's systems, objects or time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace support {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;
  // What the fixture installs before the scene is made (nothing by default).
  virtual void InstallSystems() {}

  // Shuts the engine down and starts it again: its systems and a new scene.
  void Restart();

  static ml::SceneManager& Engine() { return ml::SceneManager::Get(); }
  // Runs `frames` frames of `delta` seconds each.
  static void Step(int frames = 1, float delta = kFrame);
  // Runs whole frames for `seconds` of game time.
  static void StepSeconds(float seconds, float delta = kFrame);

  std::string emptySceneName = "T";  // set it in the fixture's constructor
  ml::Scene* scene = nullptr;
  std::vector<std::string> logLines;
};

}  // namespace support
