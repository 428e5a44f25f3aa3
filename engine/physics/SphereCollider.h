#pragma once
#include "engine/physics/Collider.h"

namespace ml {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

  WorldShape ComputeWorldShape() const override;
  glm::vec4 ShapeParameters() const override { return glm::vec4(radius, 0.0f, 0.0f, 0.0f); }
  static void Reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace ml
