/*
 * A box shape for the collider base: it keeps full edge lengths and derives both the world shape
 * and the packed shape parameters from them.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace ml {

class BoxCollider final : public Collider {
 public:
  const glm::vec3& size() const { return size_; }  // full edge lengths in local space
  void SetSize(const glm::vec3& value) { SetShapeField(size_, value); }

  WorldShape ComputeWorldShape() const override;
  glm::vec4 ShapeParameters() const override { return glm::vec4(size_, 0.0f); }
  static void Reflect(TypeBuilder<BoxCollider>& t);

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace ml
