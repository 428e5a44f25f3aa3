#pragma once
// A virtual camera: a candidate pose for the real camera. The camera brain makes the
// enabled, active one with the highest `priority` live (ties: the one activated last).
//
// Each frame (OnLate) a virtual camera works out its pose and keeps it in its own
// transform: with a `follow` target it moves to the target plus `followOffset` (in world
// axes, or in the target's axes), easing there with `damping` (seconds; 0 is rigid);
// with a `lookAt` target it turns to look at it (plus `lookAtOffset`, world axes).
// Without targets it stays where its transform (or its parent rig) puts it.
// A CameraNoise on the same object shakes the pose it hands to the brain.
#include <glm/glm.hpp>

#include "engine/camera/CameraNoise.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace ml {

enum class FollowSpace { World, TargetLocal };

class VirtualCamera final : public Component {
 public:
  int priority = 10;
  Ref<Transform> follow;
  glm::vec3 followOffset{0.0f, 5.0f, -8.0f};
  FollowSpace followSpace = FollowSpace::World;
  // Seconds to close about 98% of a gap to the follow point, per world axis; 0 is rigid.
  glm::vec3 damping{0.0f};
  Ref<Transform> lookAt;
  glm::vec3 lookAtOffset{0.0f};
  float rotationDamping = 0.0f;  // the same for turning toward the look-at point
  float fieldOfView = 60.0f;

  void SetPriority(int value) { priority = value; }
  // The noise component on the same object, or null.
  CameraNoise* noise() const { return sceneObject().GetComponent<CameraNoise>(); }
  // Moves the transform toward its targets for a frame of `deltaTime` seconds.
  void UpdatePose(float deltaTime);
  // Snaps to the targets with no damping (used when it first goes live).
  void SnapToTargets() { UpdatePose(-1.0f); }
  // Its pose this frame, noise included.
  CameraPose pose() const;
  // Order of the last activation, for ties in priority.
  uint64_t activationStamp() const { return activationStamp_; }

  static void Reflect(TypeBuilder<VirtualCamera>& t);

 protected:
  // Joins the camera brain and takes a new activation stamp.
  void OnActivate() override;

 private:
  friend class CameraBrain;
  uint64_t activationStamp_ = 0;
};

template <>
struct EnumNames<FollowSpace> {
  static constexpr std::array names{"World", "TargetLocal"};
};

}  // namespace ml
