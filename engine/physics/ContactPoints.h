#pragma once
// Contact points between two shapes, for the body solver. Boxes meet boxes face to
// face (one box's face clipped to the other's, up to eight points, so a brick lying on
// another rests on its four corners) or edge across edge (one point between the two
// edges); round shapes meet anything through their core points.
#include <vector>

#include "engine/physics/Geometry.h"

namespace ml {

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // pushes the first shape out of the second
  float depth = 0.0f;                  // negative while still apart
};

// Appends the points where `a` and `b` are closer than `margin`.
void CollideShapes(const WorldShape& a, const WorldShape& b, float margin,
                   std::vector<ContactPoint>& out);

}  // namespace ml
