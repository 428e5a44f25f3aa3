#pragma once
#include "engine/physics/Collider.h"

namespace ml {

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }  // scaled by the largest axis of the object's scale
  void SetRadius(float value) { SetShapeField(radius_, value); }

  WorldShape ComputeWorldShape() const override;
  glm::vec4 ShapeParameters() const override { return glm::vec4(radius_, 0.0f, 0.0f, 0.0f); }
  static void Reflect(TypeBuilder<SphereCollider>& t);

 private:
  float radius_ = 0.5f;
};

}  // namespace ml
