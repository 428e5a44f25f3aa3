/*
 * Builds the scene that the gate and obstacle tests share, on top of the player fixture. SetUp
 * makes the icons first, then the parameters that point to them, then the touch control that is
 * handed those parameters. The Make helpers follow one order: create the objects, add and fill the
 * components, and activate the topmost object last, because gates pair up, register and read their
 * negative marker on going live. The small helpers at the end set the picks, the random seed and
 * the layer values that a set-up or a passing rule reads.
 */
#pragma once
// Gates and obstacles on a clean engine with a runner: body parameters A (grows
// MorphLegs), B (grows MorphNeck), C (grows MorphHands), Thin (shrinks MorphBody) and
// Flat (MorphLegs with coefficient 0), each with its own icon, reached through a
// registered touch control. Gates are built in code the way the gate template builds
// them: looks "Red" (shown) and "Green" (hidden), caption, value and icon, a trigger.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/services/Services.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/NumericIndicator.h"
#include "game/core/PlayerParams.h"
#include "game/player/TouchInput.h"
#include "game/track/Modifier.h"
#include "game/track/NegativeGate.h"
#include "game/track/Obstacle.h"
#include "game/track/TrackTypes.h"
#include "tests/game/player/PlayerFixture.h"

namespace gatetest {

using game::GameClass;
using game::Modifier;
using game::MorphingNames;

class GateTest : public playertest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    game::RegisterTrackTypes();
    // Tests refer to these icons by index: 0 to 4 follow the parameters A, B, C, Thin and Flat,
    // and 5 is the default that a gate shows before its set-up. A new name belongs at the end.
    for (const char* name : {"A", "B", "C", "Thin", "Flat", "Default"}) {
      auto sprite = std::make_unique<ml::Sprite>();
      sprite->SetName(std::string("icon") + name);
      sprite->nativeSize = {80.0f, 60.0f};
      icons.push_back(std::move(sprite));
    }
    params = std::make_unique<game::PlayerParams>();
    AddParam("A", icons[0].get(), MorphingNames::MorphLegs, 1.0f);
    AddParam("B", icons[1].get(), MorphingNames::MorphNeck, 1.0f);
    AddParam("C", icons[2].get(), MorphingNames::MorphHands, 1.0f);
    AddParam("Thin", icons[3].get(), MorphingNames::MorphBody, -1.0f);
    AddParam("Flat", icons[4].get(), MorphingNames::MorphLegs, 0.0f);
    ml::SceneObject& control = scene->CreateObject("TouchInput");
    auto& touchInput = control.AddComponent<game::TouchInput>();
    // The assets are handed over before Activate, so that whatever the control does on going live
    // already finds them.
    touchInput.gameSettingsAsset = gameSettings.get();
    touchInput.morphingSettingsAsset = morphing.get();
    touchInput.playerParams = params.get();
    scene->Activate(control);
    // The hook holds a pointer to this fixture, so it must not be called once the fixture is gone.
    services->haptics().SetPlatformHook([this](ml::HapticPattern p) { haptics.push_back(p); });
  }

  void AddParam(const std::string& name, ml::Sprite* icon, MorphingNames layer, float coefficient) {
    game::PlayerParam p;
    p.paramName = name;
    p.icon = icon;
    // The sign of the coefficient gives the direction: 1 grows the layer, -1 shrinks it, and 0
    // leaves the parameter without any use for a passing rule.
    p.paramMorphings.push_back({layer, coefficient});
    params->playerParams.push_back(p);
  }

  // One gate object under `parent`, not yet live.
  Modifier& BuildGate(const std::string& name, ml::SceneObject* parent, glm::vec3 position) {
    // The position is local to the parent. The caller has to activate the parent once all gates
    // under it are built and linked.
    ml::SceneObject& gate = scene->CreateObject(name, parent);
    gate.SetTag("Trigger");
    gate.transform().SetLocalPosition(position);
    auto& box = gate.AddComponent<ml::BoxCollider>();
    box.isTrigger = true;
    // The box stands on the ground, from 0 to 3 in height, and reaches 1.8 to each side. Partners
    // 4 units apart therefore leave a gap of 0.4 between their triggers.
    box.SetCenter({0.0f, 1.5f, 0.0f});
    box.SetSize({3.6f, 3.0f, 0.4f});
    Modifier& modifier = gate.AddComponent<Modifier>();
    modifier.redGate = &scene->CreateObject("Red", &gate);
    modifier.greenGate = &scene->CreateObject("Green", &gate);
    modifier.greenGate->SetActive(false);
    modifier.text = &scene->CreateObject("Caption", &gate).AddComponent<ml::UiText>();
    modifier.valueText = &scene->CreateObject("Value", &gate).AddComponent<ml::UiText>();
    modifier.image = &scene->CreateObject("Icon", &gate).AddComponent<ml::UiImage>();
    modifier.image->SetSprite(icons[5].get());
    return modifier;
  }

  Modifier& MakeSingle(float z, float x = 0.0f) {
    ml::SceneObject& holder = scene->CreateObject("Single");
    // The gate itself carries z here, while in a pair the root does. The holder has no
    // NegativeGate, so a single gate built this way is not negative.
    Modifier& gate = BuildGate("Gate", &holder, {x, 0.0f, z});
    scene->Activate(holder);
    return gate;
  }

  // A pair across the track at `z`: the left gate at x, its partner 4 units right.
  std::pair<Modifier*, Modifier*> MakePair(float z, bool negative = false, float x = 0.0f) {
    ml::SceneObject& root = scene->CreateObject("Pair");
    root.transform().SetPosition({0.0f, 0.0f, z});
    root.AddComponent<game::NegativeGate>().isNegative = negative;
    Modifier& left = BuildGate("Left", &root, {x, 0.0f, 0.0f});
    Modifier& right = BuildGate("Right", &root, {x + 4.0f, 0.0f, 0.0f});
    // Only the left gate is given its partner; going live links the right one back and marks it as
    // the alternative, which keeps it out of the list.
    left.alternative = &right.sceneObject();
    scene->Activate(root);
    return {&left, &right};
  }

  game::Obstacle& MakeObstacle(float z, std::vector<game::PassingMorphing> rule) {
    ml::SceneObject& object = scene->CreateObject("Obstacle");
    object.transform().SetPosition({0.0f, 0.0f, z});
    auto& obstacle = object.AddComponent<game::Obstacle>();
    obstacle.passingMorphings = std::move(rule);
    scene->Activate(object);
    return obstacle;
  }

  game::NumericIndicator& MakeIndicator() {
    ml::SceneObject& object = scene->CreateObject("Indicator");
    auto& indicator = object.AddComponent<game::NumericIndicator>();
    scene->Activate(object);
    return indicator;
  }

  void Pick(std::vector<std::string> names) { GameClass::selectedParams = std::move(names); }
  void Seed(uint64_t seed) { ml::SceneManager::Get().random().Seed(seed); }
  void SetLayer(const std::string& layer, float value) { Setting(layer).currentValue = value; }

  // This is not the opposite of RedShown: a gate with both looks shown, or with neither, fails
  // both checks.
  static bool GreenShown(const Modifier& gate) {
    return gate.greenGate->activeSelf() && !gate.redGate->activeSelf();
  }
  static bool RedShown(const Modifier& gate) {
    return !gate.greenGate->activeSelf() && gate.redGate->activeSelf();
  }

  // Members are destroyed in reverse order, so the parameters go before the icons they point to.
  std::vector<std::unique_ptr<ml::Sprite>> icons;
  std::unique_ptr<game::PlayerParams> params;
  std::vector<ml::HapticPattern> haptics;
};

}  // namespace gatetest
