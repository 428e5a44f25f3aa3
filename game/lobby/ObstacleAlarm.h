#pragma once
// The run's banner that names the next obstacle with its icon. It hides while the
// runner is inside an obstacle and names the following one when the runner leaves it,
// taking the obstacles from the front of the (nearest first) obstacle list. It also
// publishes the icon table that the lobby's indicators read.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameClass.h"
#include "game/core/ObstacleIcon.h"

namespace game {

class ObstacleAlarm : public GameClass {
 public:
  ml::Ref<ml::Animator> animator;  // bool "Hide"
  ml::Ref<ml::UiImage> icon;
  ml::Ref<ml::UiText> text;
  std::vector<ObstacleIcon> obstacleIcons;

  // Listens to obstacleEnd (and the run's start): names the next obstacle.
  void Show();
  // Listens to obstacleBegin.
  void Hide();

  static void Reflect(ml::TypeBuilder<ObstacleAlarm>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  // Every record of that name in turn, so the last one wins.
  void ShowObstacle(const std::string& name);
};

}  // namespace game
