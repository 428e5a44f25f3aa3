#pragma once
// Obstacles and enemies on a clean engine with the gate kit's runner, touch control
// and body parameters. The runner here also has what the obstacles drive: a rig under
// its mesh (0.2 up), the brick-hit and speed-line effects (hidden), two feet, the bools
// "Swim", "Mud", "Fly", "Boxing" and a "BigHit" state its trigger leads to. The shipped
// step effects and hit effect come from the content folder.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ContentLibrary.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Follower.h"
#include "game/player/Feet.h"
#include "game/track/Enemy.h"
#include "game/track/TrackTypes.h"
#include "tests/game/track/GateFixture.h"

namespace obstacletest {

using game::GameClass;
using game::MorphingNames;

inline std::unique_ptr<ml::AnimatorController> RunnerController() {
  auto controller = playertest::MorphController(playertest::kLayers);
  for (const char* name : {"Swim", "Mud", "Fly", "Boxing"}) {
    ml::AnimatorParameter p;
    p.name = name;
    p.type = ml::AnimatorParameterType::Bool;
    controller->parameters.push_back(p);
  }
  ml::AnimatorParameter bigHit;
  bigHit.name = "BigHit";
  controller->parameters.push_back(bigHit);
  ml::AnimatorState state;
  state.name = "BigHit";
  controller->layers[0].states.push_back(state);
  ml::AnimatorTransition toBigHit;
  toBigHit.from = std::string(ml::AnimatorTransition::kAnyState);
  toBigHit.to = "BigHit";
  toBigHit.conditions.push_back({"BigHit"});
  toBigHit.duration = 0.0f;
  controller->layers[0].transitions.push_back(toBigHit);
  controller->OnLoaded();
  return controller;
}

class ObstacleTest : public gatetest::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    haptics.clear();
    game::RegisterTrackTypes();
    game::Enemy::modifiersListCopy.reset();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    controller = RunnerController();
  }
  void TearDown() override {
    game::Enemy::modifiersListCopy.reset();
    GateTest::TearDown();
  }

  game::Player& MakeRunner(glm::vec3 position = {0.0f, 0.0f, 0.0f}) {
    game::Player& runner = MakePlayer(position);
    ml::SceneObject& mesh = *runner.sceneObject().children().front();
    ml::SceneObject& rig = scene->CreateObject("Rig", &mesh);
    rig.transform().SetLocalPosition({0.0f, 0.2f, 0.0f});
    runner.rig = &rig.transform();
    runner.brickHit = &Effect(runner, "BrickHit");
    runner.trampolineSpeed = &Effect(runner, "TrampolineSpeed");
    for (bool left : {true, false}) {
      ml::SceneObject& foot = scene->CreateObject(left ? "FootL" : "FootR", &rig);
      foot.AddComponent<game::Feet>().isLeft = left;
    }
    scene->Activate(rig);
    runner.gravityEnabled = false;
    Step();  // the feet find the runner
    return runner;
  }

  ml::ParticleEffect& Effect(game::Player& runner, const char* name) {
    ml::SceneObject& object = scene->CreateObject(name, &runner.sceneObject());
    auto& effect = object.AddComponent<ml::ParticleEffect>();
    object.SetActive(false);
    return effect;
  }

  // An obstacle object at `z` with its passing rule: legs longer than 0.5.
  ml::SceneObject& ObstacleAt(const char* name, float z) {
    ml::SceneObject& object = scene->CreateObject(name);
    object.transform().SetPosition({0.0f, 0.0f, z});
    object.AddComponent<game::Obstacle>().passingMorphings = {{MorphingNames::MorphLegs, 0.5f}};
    return object;
  }

  // A trigger child of `parent`, named as the obstacle tells its triggers apart.
  ml::SceneObject& TriggerOf(ml::SceneObject& parent, const char* name, float dz) {
    ml::SceneObject& trigger = scene->CreateObject(name, &parent);
    trigger.SetTag("Trigger");
    trigger.transform().SetLocalPosition({0.0f, 0.0f, dz});
    trigger.AddComponent<ml::BoxCollider>().isTrigger = true;
    return trigger;
  }

  // What the runner's contact handler hands over; the trigger is off from now on.
  static ml::ControllerHit Touch(ml::SceneObject& trigger) {
    trigger.GetComponent<ml::Collider>()->SetEnabled(false);
    ml::ControllerHit hit;
    hit.sceneObject = &trigger;
    hit.collider = trigger.GetComponent<ml::Collider>();
    return hit;
  }

  void Passing(bool passes) { SetLayer("MorphLegs", passes ? 0.6f : 0.2f); }
  bool SteeringIgnored() const { return GameClass::touchInput->ignoreInput; }
  double Now() const { return ml::SceneManager::Get().time().sceneTime; }

  std::unique_ptr<ml::ContentLibrary> library;
};

}  // namespace obstacletest
