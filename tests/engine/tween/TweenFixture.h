#pragma once
// A live empty scene with the tween system installed, and helpers to run frames.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    ml::SceneManager::Get().Shutdown();
    ml::SceneManager::Get().SetQuietLog(true);
    scene = &ml::SceneManager::Get().CreateEmptyScene("T");
    system = &ml::SceneManager::Get().InstallSystem(std::make_unique<ml::TweenSystem>());
  }
  void TearDown() override { ml::SceneManager::Get().Shutdown(); }

  ml::SceneObject& Make(const std::string& name, ml::SceneObject* parent = nullptr) {
    ml::SceneObject& object = scene->CreateObject(name, parent);
    if (!parent) scene->Activate(object);
    return object;
  }

  static void Run(int frames, float delta = kFrame) {
    for (int i = 0; i < frames; ++i) ml::SceneManager::Get().Step(delta);
  }

  ml::Scene* scene = nullptr;
  ml::TweenSystem* system = nullptr;
};
