/*
 * Mixes two poses, normalizing the rotation so that rounding does not build up when a blend starts
 * from a blended pose.
 */
#include "engine/camera/CameraPose.h"

namespace ml {

CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
  CameraPose out;
  out.position = glm::mix(a.position, b.position, t);
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
  return out;
}

}  // namespace ml
