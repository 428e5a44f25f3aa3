#pragma once
// The icon shown for an obstacle kind, looked up by the name the obstacle registers under.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"

namespace game {

struct ObstacleIcon {
  std::string name;
  ml::AssetRef<ml::Sprite> icon;

  static void Reflect(ml::TypeBuilder<ObstacleIcon>& t) {
    t.Field("name", &ObstacleIcon::name).Field("icon", &ObstacleIcon::icon);
  }
};

}  // namespace game
