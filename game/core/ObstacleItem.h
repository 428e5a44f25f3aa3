#pragma once
// The registry record an obstacle adds to GameClass::obstaclesList at its creation step.
#include <string>

#include "engine/core/Ref.h"

namespace game {

class Obstacle;

struct ObstacleItem {
  ObstacleItem() = default;
  ObstacleItem(ml::Ref<Obstacle> obstacle_, std::string name_, float z_)
      : obstacle(obstacle_), name(std::move(name_)), z(z_) {}

  ml::Ref<Obstacle> obstacle;
  std::string name;  // the obstacle kind: "BRICK WALL", "MOAT", "DIRT", "TRAMPOLINE"
  float z = 0.0f;    // world z of the obstacle when it registered
};

}  // namespace game
