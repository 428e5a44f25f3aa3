#pragma once
#include "engine/physics/Collider.h"

namespace ml {

class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};  // full edge lengths in local space

  WorldShape ComputeWorldShape() const override;
  glm::vec4 ShapeParameters() const override { return glm::vec4(size, 0.0f); }
  static void Reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace ml
