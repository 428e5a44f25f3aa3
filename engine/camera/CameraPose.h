#pragma once
// Where a camera looks from: world position, world rotation (the view looks along the
// rotation's +z with +y up) and vertical field of view in degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ml {

struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;
};

// The pose `t` (0..1) of the way from `a` to `b`: positions and fields of view lerped,
// rotations slerped along the short arc.
CameraPose Blend(const CameraPose& a, const CameraPose& b, float t);

}  // namespace ml
