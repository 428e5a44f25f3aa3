#pragma once
// A clean engine with the tween system installed, and objects made live in its scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/EngineFixture.h"

class TweenTest : public support::EngineFixture {
 protected:
  void InstallSystems() override {
    system = &Engine().InstallSystem(std::make_unique<ml::TweenSystem>());
  }

  ml::SceneObject& Make(const std::string& name, ml::SceneObject* parent = nullptr) {
    ml::SceneObject& object = scene->CreateObject(name, parent);
    if (!parent) scene->Activate(object);
    return object;
  }

  ml::TweenSystem* system = nullptr;
};
