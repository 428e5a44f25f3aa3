/*
 * Enters eight physics types in the reflection registry, each under its class name as a string,
 * with Collider ahead of the three shape colliders; ControllerHit is a plain record rather than a
 * component.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/DistanceJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ml {

void RegisterPhysicsTypes() {
  Register<Collider>("Collider");
  Register<BoxCollider>("BoxCollider");
  Register<SphereCollider>("SphereCollider");
  Register<CapsuleCollider>("CapsuleCollider");
  Register<Rigidbody>("Rigidbody");
  Register<DistanceJoint>("DistanceJoint");
  Register<CharacterController>("CharacterController");
  Register<ControllerHit>("ControllerHit");
}

}  // namespace ml
