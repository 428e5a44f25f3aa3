#pragma once
#include <array>

#include "engine/physics/Collider.h"

namespace ml {

enum class CapsuleAxis { X, Y, Z };

template <class E>
struct EnumNames;
template <>
struct EnumNames<CapsuleAxis> {
  static constexpr std::array names{"X", "Y", "Z"};
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  CapsuleAxis direction = CapsuleAxis::Y;

  WorldShape ComputeWorldShape() const override;
  glm::vec4 ShapeParameters() const override {
    return glm::vec4(radius, height, static_cast<float>(direction), 0.0f);
  }
  static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace ml
