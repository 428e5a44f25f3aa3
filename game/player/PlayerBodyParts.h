#pragma once
// Which scene objects show one body parameter: they flash when a gate or a lobby pick
// of that parameter changes the body.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace game {

struct PlayerBodyParts {
  std::string paramName;  // as in the player parameters, e.g. "Legs"
  std::vector<ml::Ref<ml::SceneObject>> bodyParts;

  static void Reflect(ml::TypeBuilder<PlayerBodyParts>& t) {
    t.Field("paramName", &PlayerBodyParts::paramName)
        .Field("bodyParts", &PlayerBodyParts::bodyParts);
  }
};

}  // namespace game
