/*
 * Ties a joint's lifetime to the physics world: creation joins it to the world's joint list,
 * destruction takes it out if a world is still found.
 */
#include "engine/physics/DistanceJoint.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"

namespace ml {
namespace {

// Counts up from 1 without reuse; the world sorts its joints by this number, so they keep creation
// order.
uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

DistanceJoint::DistanceJoint() : serial_(NextSerial()) {}

void DistanceJoint::OnCreate() {
  if (auto* world = SceneManager::Get().Join<PhysicsWorld>(*this)) world->Add(*this);
}

void DistanceJoint::OnDestroy() {
  if (PhysicsWorld* world = FindPhysicsWorld()) world->Remove(*this);
}

void DistanceJoint::Reflect(TypeBuilder<DistanceJoint>& t) {
  t.Field("connectedBody", &DistanceJoint::connectedBody)
      .Field("anchor", &DistanceJoint::anchor)
      .Field("connectedAnchor", &DistanceJoint::connectedAnchor)
      .Field("autoConfigureConnectedAnchor", &DistanceJoint::autoConfigureConnectedAnchor)
      .Field("maxDistance", &DistanceJoint::maxDistance)
      .Field("friction", &DistanceJoint::friction);
}

}  // namespace ml
