#pragma once
#include "engine/physics/Collider.h"

namespace ml {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

  WorldShape ComputeWorldShape() const override;
  static void Reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace ml
