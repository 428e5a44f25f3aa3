#pragma once
// The base of every collider. A collider is solid (it blocks the character and the
// bodies) or a trigger (it is only reported). It takes part while it is enabled on
// an active object; its world pose comes from its transform.
//
// What its shape is worked out from (its transform's pose, `center` and the sizes of
// each kind) tells the physics world when it changes: the transform by its stale mark,
// the fields through their setters. The world looks again only at those colliders.
#include <cstdint>
#include <cstring>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Geometry.h"

namespace ml {

template <class T>
class TypeBuilder;
class PhysicsWorld;

class Collider : public Component, private TransformWatcher {
 public:
  Collider();

  const glm::vec3& center() const { return center_; }  // in the object's local space
  void SetCenter(const glm::vec3& value);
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
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;
  // Sets a field the shape is worked out from (the size setters of each kind); a value
  // that differs (bit for bit) tells the world the shape may have changed.
  template <class T>
  void SetShapeField(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    Reshaped();
  }

 private:
  friend class PhysicsWorld;
  friend class BodySolver;
  void OnTransformMoved() override { Reshaped(); }
  void Reshaped();

  glm::vec3 center_{0.0f};
  PhysicsWorld* world_ = nullptr;  // the world it joined, until it is destroyed
  bool restless_ = false;          // in the world's list of colliders to look at again
  uint64_t serial_;
  int entry_ = -1;  // its place in the world's snapshot, -1 when not in it
  // The shape of the latest snapshot it was in, kept while it is out of it so that a
  // move is seen however the snapshot was rebuilt in between.
  bool synced_ = false;
  WorldShape syncedShape_;
  Aabb syncedBounds_;  // its bounds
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
