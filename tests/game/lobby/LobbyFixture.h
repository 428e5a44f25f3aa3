#pragma once
// A lobby built in code on the gates' kit: the lobby with its own controller
// ("HideLobby", "ShowButton"), the pick count, the play button, a row of obstacle slots
// ("Show"), the gate ("Open"), the platform and the lobby camera, all reached through a
// level manager and HUD that are never started. Buttons pick the kit's body parameters
// (A, B, C, D, and Wide and Thin, which move MorphBody up and down). Obstacles register
// as the track's obstacles do, at their creation step.
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "game/level/CanvasManager.h"
#include "game/level/GameManager.h"
#include "game/lobby/Lobby.h"
#include "game/lobby/LobbyTypes.h"
#include "game/lobby/ModifierButton.h"
#include "game/lobby/ObstacleAlarm.h"
#include "game/lobby/ObstacleIndicator.h"
#include "game/track/Enemy.h"
#include "tests/game/track/GateFixture.h"

namespace lobbytest {

using game::GameClass;
using game::ModifierButton;
using game::MorphingNames;

// Stands in for a brick wall, a moat, mud or a trampoline: it registers its obstacle.
class RegisteredObstacle : public GameClass {
 public:
  std::string kind;

 protected:
  void OnCreate() override { game::Obstacle::Register(sceneObject(), kind); }
};

class LobbyTest : public gatetest::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    game::RegisterLobbyTypes();
    ModifierButton::buttonsClicked = 0;
    ModifierButton::lastButton = nullptr;
    ModifierButton::addition = 0;
    game::Enemy::modifiersListCopy.reset();
    AddParam("D", icons[5].get(), MorphingNames::Neck, 1.0f);
    AddParam("Wide", icons[5].get(), MorphingNames::MorphBody, 1.0f);
    runner = &MakePlayer();
    runner->transform().SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 150.0f, 0.0f))));
    for (const char* name : {"wall", "moat"}) {
      auto sprite = std::make_unique<ml::Sprite>();
      sprite->SetName(name);
      icons.push_back(std::move(sprite));
    }
    GameClass::obstaclesIcons = std::vector<game::ObstacleIcon>{
        {"BRICK WALL", icons[icons.size() - 2].get()}, {"MOAT", icons.back().get()}};
    OpenTrace();
  }

  // The controller of one state with the given parameters, kept by the kit.
  ml::AnimatorController* Controller(
      std::vector<std::pair<const char*, ml::AnimatorParameterType>> parameters) {
    auto made = std::make_unique<ml::AnimatorController>();
    for (const auto& [name, type] : parameters) {
      ml::AnimatorParameter p;
      p.name = name;
      p.type = type;
      made->parameters.push_back(p);
    }
    ml::AnimatorState idle;
    idle.name = "Idle";
    ml::AnimatorLayer base;
    base.name = "Base";
    base.states = {idle};
    made->layers.push_back(base);
    made->OnLoaded();
    controllers.push_back(std::move(made));
    return controllers.back().get();
  }

  ml::Animator& AddAnimator(ml::SceneObject& object, ml::AnimatorController* withController) {
    auto& a = object.AddComponent<ml::Animator>();
    a.controller = withController;
    return a;
  }

  // The lobby with `slotCount` indicator slots; live, its first frame not run yet.
  game::Lobby& MakeLobby(int slotCount = 4) {
    using Type = ml::AnimatorParameterType;
    ml::SceneObject& hud = scene->CreateObject("Hud");
    auto& canvas = hud.AddComponent<game::CanvasManager>();
    auto& manager = hud.AddComponent<game::GameManager>();
    GameClass::gameManager = &manager;
    manager.canvas = &canvas;

    ml::SceneObject& root = scene->CreateObject("Lobby");
    lobbyAnimator =
        &AddAnimator(root, Controller({{"HideLobby", Type::Trigger}, {"ShowButton", Type::Bool}}));
    lobby = &root.AddComponent<game::Lobby>();
    canvas.lobby = lobby;
    lobby->modifiersCountText = &scene->CreateObject("Count", &root).AddComponent<ml::UiText>();
    lobby->playButton = &scene->CreateObject("Play", &root);
    lobby->playButton->SetActive(false);
    ml::SceneObject& slots = scene->CreateObject("Slots", &root);
    lobby->obstaclesIndicators = &slots;
    ml::AnimatorController* show = Controller({{"Show", Type::Bool}});
    for (int i = 0; i < slotCount; ++i) {
      ml::SceneObject& slot = scene->CreateObject("Slot" + std::to_string(i), &slots);
      AddAnimator(slot, show);
      auto& indicator = slot.AddComponent<game::ObstacleIndicator>();
      indicator.icon = &scene->CreateObject("Icon", &slot).AddComponent<ml::UiImage>();
      indicator.paramIcon = &scene->CreateObject("ParamIcon", &slot).AddComponent<ml::UiImage>();
      slot.SetActive(false);
    }
    ml::SceneObject& gate = scene->CreateObject("LobbyGate");
    gateAnimator = &AddAnimator(gate, Controller({{"Open", Type::Trigger}}));
    lobby->gateAnimator = gateAnimator;
    ml::SceneObject& platform = scene->CreateObject("Platform");
    platform.transform().SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 150.0f, 0.0f))));
    lobby->lobbyPlatform = &platform;
    auto& camera = scene->CreateObject("LobbyCam").AddComponent<ml::VirtualCamera>();
    camera.priority = 20;
    lobby->vCam = &camera;
    for (ml::SceneObject* o : {&root, &gate, &platform, &camera.sceneObject()}) scene->Activate(*o);
    return *lobby;
  }

  ModifierButton& MakeButton(const std::string& param) {
    ml::SceneObject& object = scene->CreateObject(param + "Button");
    object.AddComponent<ml::UiImage>().SetSprite(&normalBG);
    object.AddComponent<ml::UiButton>();
    AddAnimator(object, Controller({{"Show", ml::AnimatorParameterType::Bool}}));
    auto& button = object.AddComponent<ModifierButton>();
    button.param = param;
    button.normalBG = &normalBG;
    button.pressedBG = &pressedBG;
    button.icon = &scene->CreateObject("Icon", &object).AddComponent<ml::UiImage>();
    button.icon->color = {0.5f, 0.5f, 0.5f, 1.0f};
    button.iconPressedColor = {1.0f, 1.0f, 1.0f, 1.0f};
    scene->Activate(object);
    buttons.push_back(&button);
    return button;
  }

  // One button per parameter; Wide and Thin name each other as opposites.
  void MakeButtons() {
    for (const char* p : {"A", "B", "C", "D", "Wide", "Thin"}) MakeButton(p);
    Button("Wide").opposite = &Button("Thin");
    Button("Thin").opposite = &Button("Wide");
  }

  ModifierButton& Button(const std::string& param) {
    for (ModifierButton* b : buttons) {
      if (b->param == param) return *b;
    }
    throw std::runtime_error("no button " + param);
  }

  void Click(const std::vector<std::string>& names) {
    for (const std::string& p : names) Button(p).OnClick();
  }

  game::Obstacle& MakeRegistered(const std::string& name, const std::string& kind, float z,
                                 std::vector<game::PassingMorphing> rule) {
    ml::SceneObject& object = scene->CreateObject(name);
    object.transform().SetPosition({0.0f, 0.0f, z});
    auto& obstacle = object.AddComponent<game::Obstacle>();
    obstacle.passingMorphings = std::move(rule);
    object.AddComponent<RegisteredObstacle>().kind = kind;
    scene->Activate(object);
    return obstacle;
  }

  game::ObstacleIndicator& Slot(int i) {
    return *lobby->obstaclesIndicators->children()[static_cast<size_t>(i)]
                ->GetComponent<game::ObstacleIndicator>();
  }

  static float Yaw(const ml::SceneObject& object) { return object.transform().eulerAngles().y; }

  game::Player* runner = nullptr;
  game::Lobby* lobby = nullptr;
  ml::Animator* lobbyAnimator = nullptr;
  ml::Animator* gateAnimator = nullptr;
  std::vector<ModifierButton*> buttons;
  ml::Sprite normalBG;
  ml::Sprite pressedBG;
  std::vector<std::unique_ptr<ml::AnimatorController>> controllers;
};

}  // namespace lobbytest
