/*
 * Builds the box's world shape from its transform, halving the scaled edge lengths because
 * WorldShape::Box is given half extents.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"

namespace ml {

WorldShape BoxCollider::ComputeWorldShape() const {
  const Transform& t = transform();
  return WorldShape::Box(t.TransformPoint(center()), t.rotation(), size_ * 0.5f * t.lossyScale());
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>().Field("size", &BoxCollider::size_);
}

}  // namespace ml
