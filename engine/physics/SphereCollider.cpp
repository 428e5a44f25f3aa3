/*
 * Places the sphere in the world from its object's transform and reflects its radius on top of
 * Collider's fields.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflection.h"

namespace ml {

WorldShape SphereCollider::ComputeWorldShape() const {
  const Transform& t = transform();
  // Mirrored axes count by size: radius 0.5 under scale (1, -3, 2) gives 1.5.
  const glm::vec3 scale = glm::abs(t.lossyScale());
  return WorldShape::Sphere(t.TransformPoint(center()),
                            radius_ * glm::max(scale.x, glm::max(scale.y, scale.z)));
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>().Field("radius", &SphereCollider::radius_);
}

}  // namespace ml
