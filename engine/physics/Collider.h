#pragma once
// The base of every collider. A collider is solid (it blocks the character and the
// bodies) or a trigger (it is only reported). It takes part while it is enabled on
// an active object; its world pose comes from its transform.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/Geometry.h"

namespace ml {

template <class T>
class TypeBuilder;
class PhysicsWorld;

class Collider : public Component {
 public:
  Collider();

  glm::vec3 center{0.0f};  // in the object's local space
  bool isTrigger = false;
  int layer = 0;  // 0 to 31, for the layer masks of queries and the character controller
  float friction = 0.6f;
  float bounciness = 0.0f;

  // The shape where its transform puts it now.
  virtual WorldShape ComputeWorldShape() const = 0;
  // Its own fields the shape is worked out from besides `center` (sizes, radius, axis):
  // with those and its transform's pose unchanged, so is the shape.
  virtual glm::vec4 ShapeParameters() const = 0;
  uint32_t layerBit() const;
  // Stable order of creation: queries list colliders by it.
  uint64_t serial() const { return serial_; }

  static void Reflect(TypeBuilder<Collider>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class BodySolver;
  uint64_t serial_;
  int entry_ = -1;  // its place in the world's snapshot, -1 when not in it
  // The shape of the latest snapshot it was in, kept while it is out of it so that a
  // move is seen however the snapshot was rebuilt in between.
  bool synced_ = false;
  WorldShape syncedShape_;
  // What the world's last look at its shape was worked out from: its transform's world
  // version, `center` and the ShapeParameters. The same again means the same shape.
  uint64_t lookedVersion_ = 0;
  glm::vec3 lookedCenter_{0.0f};
  glm::vec4 lookedParameters_{0.0f};
  // Whether it moved, appeared or changed shape since the last fixed step, and the
  // area it swept doing so: resting bodies there wake up.
  bool moved_ = false;
  Aabb sweep_;
};

}  // namespace ml
