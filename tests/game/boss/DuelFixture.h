/*
 * SetUp loads the runner and the boss from their templates, puts the boss four units along z, and
 * runs one frame so that both have started before a test touches them. Tests then open the fight
 * with StartDuel, strike with Tap and advance time themselves. They read the outcome from the
 * animators, the recorded haptics, the load counter and the trace, which has to be opened before
 * the blows it should contain.
 */
#pragma once
// The shipped runner and boss facing each other on a clean engine, with the touch
// control and a main camera. The runner's body is a test morphing asset whose seven
// layers start at 0.5 (0 to 1), so its largest layer, its "health", is 0.5.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/assets/Template.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/TouchService.h"
#include "engine/services/Services.h"
#include "game/boss/Boss.h"
#include "game/boss/BossTypes.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "tests/game/GameFixture.h"

namespace bosstest {

inline const std::vector<std::string> kLayers = {
    "MorphHands", "MorphLegs", "MorphNeck", "MorphBody", "Neck", "Body", "Legs"};

class DuelTest : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    game::RegisterBossTypes();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    touch = &ml::SceneManager::Get().GetSystem<ml::TouchService>();
    touch->SetScreenSize(1080, 1920);
    services->haptics().SetPlatformHook([this](ml::HapticPattern p) { haptics.push_back(p); });
    // This builder only counts, so a scene reload shows up in loads and builds nothing.
    ml::SceneManager::Get().SetSceneBuilder([this](ml::Scene&, const std::string&) { ++loads; });
    // Without the clear, a second run would leave fourteen entries instead of seven.
    morphing.morphingSettings.clear();  // SetUp also runs again inside table tests
    haptics.clear();
    loads = 0;
    for (const std::string& name : kLayers)
      morphing.morphingSettings.push_back({name, 0, 0.5f, 1, 0});
    MakeCamera();
    MakeTouchInput();
    runnerRoot = &ml::Instantiate(library->Load<ml::Template>("templates/player.json"));
    player = runnerRoot->GetComponent<game::Player>();
    player->gravityEnabled = false;
    player->vcam = &MakeDuelCamera();
    // The half turn about y makes the boss face back along z, towards the runner.
    bossRoot = &ml::Instantiate(library->Load<ml::Template>("templates/boss/boss.json"),
                                {0.0f, 0.0f, 4.0f},
                                glm::quat(glm::radians(glm::vec3(0.0f, 180.0f, 0.0f))));
    boss = bossRoot->GetComponent<game::Boss>();
    // The rule's own numbers; the shipped boss is tuned to the game's gate values.
    boss->makeDamage = 200;
    // From 1000, six blows of 150 leave 100, and the seventh stops at 0 rather than -50.
    boss->getDamage = 150;
    Step();
    runner = player->animator.Get();
    bossAnimator = boss->animator.Get();
  }

  void MakeCamera() {
    ml::SceneObject& object = scene->CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0.0f, 5.0f, -7.0f});
    object.AddComponent<ml::Camera>();
    scene->Activate(object);
  }

  ml::VirtualCamera& MakeDuelCamera() {
    ml::SceneObject& object = scene->CreateObject("DuelCam");
    auto& vcam = object.AddComponent<ml::VirtualCamera>();
    // Starting the duel raises this by 5, from 8 to 13.
    vcam.priority = 8;
    scene->Activate(object);
    return vcam;
  }

  void MakeTouchInput() {
    ml::SceneObject& object = scene->CreateObject("TouchInput");
    auto& input = object.AddComponent<game::TouchInput>();
    input.gameSettingsAsset = &settings;
    input.morphingSettingsAsset = &morphing;
    scene->Activate(object);
  }

  // Calls the boss's trigger handler directly with an empty hit, skipping the run up to it.
  void StartDuel() { boss->Action(ml::ControllerHit{}); }

  // One frame passes between press and release but none after the release, so callers step on
  // themselves.
  void Tap() {
    touch->PointerDown(1, 540.0f, 1200.0f);
    Step();
    touch->PointerUp(1, 540.0f, 1200.0f);
  }

  double Now() const { return ml::SceneManager::Get().time().sceneTime; }

  // 1 is a full boss; one blow of 150 out of 1000 leaves 0.85.
  float HealthWeight() const {
    return bossAnimator->GetLayerWeight(bossAnimator->GetLayerIndex("Health"));
  }

  // Playing the state, or cross-fading to it.
  static bool Heading(const ml::Animator& a, const char* state) {
    // During a cross-fade both the outgoing and the incoming state count as a match.
    return a.GetCurrentAnimatorStateInfo(0).IsName(state) ||
           (a.IsInTransition(0) && a.GetNextAnimatorStateInfo(0).IsName(state));
  }

  // Seconds of scene time at which blows of that side ("player", "boss") started.
  std::vector<double> BlowStarts(const char* by) {
    std::vector<double> out;
    // A blow is traced twice, at its start and when it lands; keeping the unlanded entries counts
    // it once.
    for (const auto& blow : TraceEvents("duel_blow")) {
      if (blow["by"] == by && blow["landed"] == false) out.push_back(blow["t"].get<double>());
    }
    return out;
  }

  int Count(ml::HapticPattern pattern) const {
    int n = 0;
    for (ml::HapticPattern p : haptics) n += p == pattern ? 1 : 0;
    return n;
  }

  std::unique_ptr<ml::ContentLibrary> library;
  // TouchInput gets the addresses of both settings objects, so a test can still change them after
  // SetUp.
  game::GameSettings settings;
  game::MorphingSettings morphing;
  // These pointers own nothing; each SetUp sets them anew, and after TearDown they are stale.
  ml::TouchService* touch = nullptr;
  ml::SceneObject* runnerRoot = nullptr;
  ml::SceneObject* bossRoot = nullptr;
  game::Player* player = nullptr;
  game::Boss* boss = nullptr;
  ml::Animator* runner = nullptr;
  ml::Animator* bossAnimator = nullptr;
  std::vector<ml::HapticPattern> haptics;
  int loads = 0;
};

}  // namespace bosstest
