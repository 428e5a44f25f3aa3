/*
 * Turns a capsule's radius, height and axis into the world-space segment and radius that the
 * physics works with.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflection.h"

namespace ml {

WorldShape CapsuleCollider::ComputeWorldShape() const {
  const Transform& t = transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const int axis = static_cast<int>(direction_);
  const float across = glm::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float scaledRadius = glm::abs(radius_) * across;
  // The caps are part of the height: radius 0.5 and height 2 at scale 1 leave a half segment of
  // 0.5. A height below twice the radius gives 0, a sphere.
  const float halfSegment = glm::max(0.0f, glm::abs(height_) * scale[axis] * 0.5f - scaledRadius);
  glm::vec3 local(0.0f);
  local[axis] = 1.0f;
  const glm::vec3 c = t.TransformPoint(center());
  const glm::vec3 along = t.rotation() * local * halfSegment;
  return WorldShape::Capsule(c - along, c + along, scaledRadius);
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace ml
