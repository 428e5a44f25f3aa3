#pragma once
// Links the body on this object to a connected body (or to a fixed point of the
// world when it has none). With maxDistance 0 the two anchors stay together, a ball
// joint that lets the bodies swing freely about it: chained between the bones of a
// ragdoll it keeps them one figure that flops. With a positive maxDistance the link
// is a rope: the anchors may come closer but not further apart than that.
//
// A ball joint leaves the turn of one body against the other free, the twist about a
// bone's own length included, so a figure whose thin bones keep turning never comes to
// rest. Friction in the joint resists that turn with up to `friction` newton-metres: a
// limb still falls under its weight (an arm's pulls with up to half a newton-metre), while
// a twist or a wobble that nothing drives dies out and lets the figure sleep.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace ml {

class DistanceJoint final : public Component {
 public:
  DistanceJoint();

  Ref<Rigidbody> connectedBody;
  glm::vec3 anchor{0.0f};  // on this body, in its object's local space
  // On the connected body in its object's local space; a world point without one.
  glm::vec3 connectedAnchor{0.0f};
  // Takes connectedAnchor from the pose the bodies were held in, on the step the first
  // of them is simulated, so an animated ragdoll keeps the pose it had when released.
  bool autoConfigureConnectedAnchor = true;
  float maxDistance = 0.0f;
  float friction = 0.0f;  // newton-metres, ball joints only

  uint64_t serial() const { return serial_; }
  static void Reflect(TypeBuilder<DistanceJoint>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class BodySolver;
  uint64_t serial_;
  bool configured_ = false;
};

}  // namespace ml
