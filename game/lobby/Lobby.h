#pragma once
// The screen a level opens on: the runner on its turned platform behind a closed gate,
// one indicator per obstacle ahead (nearest first), the modifier buttons, the pick count
// and the play button. The play button hands every gate to the obstacle it leads to,
// lets the obstacles set their gates up from the picks, turns platform and runner to the
// track and gives the view to the run camera.
#include "engine/anim/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiText.h"
#include "game/core/GameClass.h"

namespace game {

class Lobby : public GameClass {
 public:
  ml::Ref<ml::Animator> gateAnimator;  // trigger "Open"
  ml::Ref<ml::UiText> modifiersCountText;
  ml::Ref<ml::SceneObject> playButton;
  ml::Ref<ml::SceneObject> obstaclesIndicators;  // each child is one indicator slot
  ml::Ref<ml::SceneObject> lobbyPlatform;
  ml::Ref<ml::VirtualCamera> vCam;
  ml::Ref<ml::Animator> animator;  // trigger "HideLobby", bool "ShowButton"

  void Hide();
  void ShowButton(bool status);
  void OpenGate();
  void ShowModifiersCount(int val);
  void CheckObstacles();
  // Bound to the play button. Only the first press counts: the gates are handed out
  // and set up once per level.
  void PlayButton();
  bool played() const { return played_; }

  static void Reflect(ml::TypeBuilder<Lobby>& t);

 protected:
  void OnFirstFrame() override;

 private:
  void SetupModifiers();
  void TurnToTrack();
  void TracePlay() const;

  bool played_ = false;
};

}  // namespace game
