#pragma once
// One slot of the lobby's row of obstacles ahead: the obstacle's icon and, once a pick
// helps against it, that parameter's small icon ("Show").
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameClass.h"

namespace game {

class Obstacle;

class ObstacleIndicator : public GameClass {
 public:
  ml::Ref<ml::UiImage> icon;
  ml::Ref<ml::UiImage> paramIcon;
  ml::Ref<ml::Animator> animator;  // "Show": a pick helps against this obstacle
  std::string param;               // the obstacle's name in the obstacle list
  ml::Ref<Obstacle> obstacle;

  // Binds the slot to an obstacle and shows it.
  void Init(const std::string& param_, Obstacle* obstacle_);
  // Whether a pick helps; `smallIcon`, when given, becomes the helping parameter's icon.
  void Show(bool status, ml::Sprite* smallIcon);

  static void Reflect(ml::TypeBuilder<ObstacleIndicator>& t);

 protected:
  void OnFirstFrame() override;

 private:
  // The first icon record of that name, or none.
  static ml::Sprite* FindIcon(const std::string& name);
  void TraceShown(bool shown) const;

  bool shown_ = false;  // the last "Show" given, so the trace says only when it changes
};

}  // namespace game
