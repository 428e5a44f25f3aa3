#pragma once
#include "engine/physics/Collider.h"

namespace ml {

class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};  // full edge lengths in local space

  WorldShape ComputeWorldShape() const override;
  static void Reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace ml
