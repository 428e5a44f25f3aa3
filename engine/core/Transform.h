#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// Euler angles are degrees applied z first, then x, then y; read back in [0, 360).
// A positive yaw turns +z toward +x.
//
// The world pose (matrix, rotation, scale) is kept once worked out and worked out again
// only after this transform or one above it changed: a change marks the transform and
// everything below it stale (stopping at what is stale already, since below a stale
// transform everything is), and a read brings the chain above it up to date first.
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace ml {

glm::quat EulerToQuat(const glm::vec3& eulerDegrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

// Told when a transform's world pose goes stale (it or one above it changed), once until
// the pose is read again. A collider watches its transform, so that the physics world
// looks again only at the colliders that may have moved.
class TransformWatcher {
 public:
  virtual ~TransformWatcher() = default;
  virtual void OnTransformMoved() = 0;

 private:
  friend class Transform;
  TransformWatcher* nextWatcher_ = nullptr;
};

class Transform final : public Component {
 public:
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  // Setting the value a transform already holds (bit for bit) changes nothing, so it
  // marks nothing stale: what is kept from its world pose stays.
  void SetLocalPosition(const glm::vec3& p) { Assign(localPosition_, p); }
  void SetLocalRotation(const glm::quat& r) { Assign(localRotation_, glm::normalize(r)); }
  void SetLocalScale(const glm::vec3& s) { Assign(localScale_, s); }
  glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& e) { Assign(localRotation_, EulerToQuat(e)); }

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  // Both at once, as a simulated body is placed: the same rotation as SetRotation, and
  // under a parent that is only moved, turned and evenly scaled the position is undone by
  // the parent's turn and scale rather than by inverting its matrix.
  void SetWorldPose(const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const glm::vec3& e) { SetRotation(EulerToQuat(e)); }
  // World scale along the local axes, ignoring shear.
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 localMatrix() const;
  const glm::mat4& worldMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

  // Turns +z toward the target, keeping `worldUp` as close to up as it can.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

  // Counts the times the world pose was worked out anew: while it reads the same, the
  // world pose is the one seen at the last look (what depends on it may keep its own
  // results). Reading it brings the world pose up to date first.
  uint64_t worldVersion() const {
    if (stale_) UpdateWorld();
    return worldVersion_;
  }

  // The watcher is told of every move until it is taken off again (before it goes).
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);

  Transform* parent() const;
  // Moves the object under a new parent (null for the scene root). With
  // `keepWorld` the world pose stays; otherwise the local values stay.
  void SetParent(Transform* parent, bool keepWorld = true);

 private:
  friend class Scene;
  // Marks this transform and everything below it stale.
  void Moved();
  // A local value changed: marks it moved and counts a layout change when its object
  // watches its layout.
  void LocalChanged();
  void UpdateWorld() const;
  template <class T>
  void Assign(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    LocalChanged();
  }

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // The world pose, valid while `stale_` is false.
  mutable bool stale_ = true;
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  // The world matrix is a move, a turn and one scale for all three axes (no shear).
  mutable bool evenlyScaled_ = true;
  mutable uint64_t worldVersion_ = 0;
  TransformWatcher* watchers_ = nullptr;
};

}  // namespace ml
