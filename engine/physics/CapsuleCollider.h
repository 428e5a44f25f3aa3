/*
 * A capsule collider lying along one local axis. Its size setters go through SetShapeField, so the
 * world hears only of values that differ.
 */
#pragma once
#include <array>

#include "engine/physics/Collider.h"

namespace ml {

// The order matters: ComputeWorldShape uses the value as a vector index (X is 0), and the names
// below follow it.
enum class CapsuleAxis { X, Y, Z };

template <class E>
struct EnumNames;
template <>
struct EnumNames<CapsuleAxis> {
  static constexpr std::array names{"X", "Y", "Z"};
};

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }  // end to end, caps included
  CapsuleAxis direction() const { return direction_; }
  void SetRadius(float value) { SetShapeField(radius_, value); }
  void SetHeight(float value) { SetShapeField(height_, value); }
  void SetDirection(CapsuleAxis value) { SetShapeField(direction_, value); }

  WorldShape ComputeWorldShape() const override;
  // Holds every field of this class that ComputeWorldShape reads; a new one belongs here too.
  glm::vec4 ShapeParameters() const override {
    return glm::vec4(radius_, height_, static_cast<float>(direction_), 0.0f);
  }
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleAxis direction_ = CapsuleAxis::Y;
};

}  // namespace ml
