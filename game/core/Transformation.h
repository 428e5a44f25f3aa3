#pragma once
// The one transform setter behind GameClass's transform helpers.
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace game {

class Transformation {
 public:
  // `field`: 0 local position, 1 world position, 2 world rotation (Euler degrees),
  // 3 local rotation (Euler degrees), 4 local scale; any other code reads zero and
  // writes nothing. A NaN component keeps the current value; `add` adds to it.
  static glm::vec3 SetTransform(int field, ml::Transform& t, float x, float y, float z, bool add);
};

}  // namespace game
