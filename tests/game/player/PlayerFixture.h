#pragma once
// A runner built in code on a clean engine: the animation, physics and input layers,
// a morphing settings asset with the seven layers (0 to 1, starting at 0), game
// settings with their defaults, and a controller with one layer per morph layer.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/input/TouchService.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace playertest {

inline const std::vector<std::string> kLayers = {
    "MorphHands", "MorphLegs", "MorphNeck", "MorphBody", "Neck", "Body", "Legs"};

// The runner's parameters, a base layer, and one clip-less layer per name.
inline std::unique_ptr<ml::AnimatorController> MorphController(
    const std::vector<std::string>& layers) {
  auto controller = std::make_unique<ml::AnimatorController>();
  ml::AnimatorParameter run;
  run.name = "Run";
  run.type = ml::AnimatorParameterType::Bool;
  ml::AnimatorParameter push;
  push.name = "Push";
  controller->parameters = {run, push};
  ml::AnimatorState idle;
  idle.name = "Idle";
  ml::AnimatorLayer base;
  base.name = "Base";
  base.states = {idle};
  controller->layers.push_back(base);
  for (const std::string& name : layers) {
    ml::AnimatorLayer layer;
    layer.name = name;
    layer.weight = 0.0f;
    layer.states = {idle};
    controller->layers.push_back(layer);
  }
  controller->OnLoaded();
  return controller;
}

class PlayerTest : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    touch = &ml::SceneManager::Get().GetSystem<ml::TouchService>();
    gameSettings = std::make_unique<game::GameSettings>();
    morphing = std::make_unique<game::MorphingSettings>();
    for (const std::string& name : kLayers)
      morphing->morphingSettings.push_back({name, 0, 0, 1, 0});
    controller = MorphController(kLayers);
    game::GameClass::gameSettings = gameSettings.get();
    game::GameClass::morphingSettings = morphing.get();
  }

  // The runner at `position`: controller, animator and Player on one object, the
  // body mesh as its first child. Live, but its first frame has not run yet.
  game::Player& MakePlayer(glm::vec3 position = {0.0f, 0.0f, 0.0f}) {
    ml::SceneObject& root = scene->CreateObject("Player");
    scene->CreateObject("Mesh", &root);
    root.transform().SetPosition(position);
    root.AddComponent<ml::CharacterController>();
    animator = &root.AddComponent<ml::Animator>();
    animator->controller = controller.get();
    game::Player& player = root.AddComponent<game::Player>();
    player.animator = animator;
    scene->Activate(root);
    return player;
  }

  game::MorphingSetting& Setting(const std::string& name) { return *morphing->Find(name); }
  float Weight(const std::string& layer) const {
    return animator->GetLayerWeight(animator->GetLayerIndex(layer));
  }

  ml::TouchService* touch = nullptr;
  ml::Animator* animator = nullptr;
  std::unique_ptr<game::GameSettings> gameSettings;
  std::unique_ptr<game::MorphingSettings> morphing;
  std::unique_ptr<ml::AnimatorController> controller;
};

}  // namespace playertest
