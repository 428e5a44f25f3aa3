/*
 * Gathers pushes into two pending impulses, linear and angular, which wait for the next fixed
 * step, so no push changes the velocity here. Each one is converted by ToImpulse, wakes the body
 * and is added to the sums; a kinematic body returns before any of that. SolidCollider supplies
 * the centre that off-centre pushes turn the body about. Creation enters the body in the physics
 * world's list and destruction takes it out.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace ml {
namespace {

// Counts up before returning, so the first serial is 1 and later ones rise in order of
// construction.
uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

Rigidbody::Rigidbody() : serial_(NextSerial()) {}

glm::vec3 Rigidbody::ToImpulse(const glm::vec3& amount, ForceMode mode) const {
  const float dt = Time::kFixedDeltaTime;
  switch (mode) {
    case ForceMode::Force:
      return amount * dt;
    case ForceMode::Impulse:
      return amount;
    case ForceMode::VelocityChange:
      return amount * mass;
    case ForceMode::Acceleration:
      return amount * mass * dt;
  }
  return glm::vec3(0.0f);
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  restTime_ = 0.0f;
}

void Rigidbody::Sleep() {
  if (isKinematic) return;
  sleeping_ = true;
  velocity = angularVelocity = glm::vec3(0.0f);
  // Pushes still waiting are dropped too, or the next step would find them on a body put to rest.
  pendingImpulse_ = pendingAngularImpulse_ = glm::vec3(0.0f);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic) return;
  WakeUp();
  pendingImpulse_ += ToImpulse(force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                                   ForceMode mode) {
  if (isKinematic) return;
  WakeUp();
  const glm::vec3 impulse = ToImpulse(force, mode);
  pendingImpulse_ += impulse;
  // The arm runs from the centre of mass to the point: an impulse (0, 0, 1) applied 1 along x from
  // it adds (0, -1, 0), and one in line with the centre adds no spin.
  pendingAngularImpulse_ += glm::cross(position - worldCenterOfMass(), impulse);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  WakeUp();
  pendingAngularImpulse_ += ToImpulse(torque, mode);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
  // Written as a negation so that a NaN radius is turned away along with zero and negative ones;
  // the falloff below divides by it.
  if (isKinematic || !(radius > 0.0f)) return;
  const glm::vec3 com = worldCenterOfMass();
  glm::vec3 point = com;
  if (const Collider* collider = SolidCollider()) {
    const SurfaceHit hit = ClosestToPoint(collider->ComputeWorldShape(), center);
    if (hit.distance > 0.0f) point = hit.point;  // a blast inside the body pushes its centre
  }
  const float distance = glm::length(point - center);
  if (distance >= radius) return;
  // Only the direction uses the lowered origin; distance and falloff keep the real centre.
  const glm::vec3 origin = center - glm::vec3(0.0f, upwardsModifier, 0.0f);
  glm::vec3 direction = point - origin;
  // The point may coincide with the origin, leaving nothing to normalise, so the centre of mass is
  // tried next and then straight up.
  if (glm::dot(direction, direction) < 1e-12f) direction = com - origin;
  if (glm::dot(direction, direction) < 1e-12f) direction = glm::vec3(0.0f, 1.0f, 0.0f);
  // With radius 4 and distance 1, 0.75 of the force is applied.
  const float falloff = 1.0f - distance / radius;
  AddForceAtPosition(glm::normalize(direction) * (force * falloff), point, mode);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (const Collider* collider = SolidCollider()) return collider->ComputeWorldShape().center;
  return transform().position();
}

Collider* Rigidbody::SolidCollider() const {
  // The object keeps its answer to "which collider comes first" until a component joins
  // or leaves it, so the usual body, whose first collider is the solid one, costs no walk
  // over its components. A destroyed collider is never enabled, so when the first one
  // alive is solid and enabled, no collider before it could have been the answer.
  const SceneObject& object = sceneObject();
  if (Collider* first = object.GetComponent<Collider>();
      !first || (!first->isTrigger && first->IsActiveAndEnabled())) {
    return first;
  }
  // Reached when the first collider is a trigger or not enabled; the object's component order then
  // decides.
  for (const auto& component : object.components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (collider && !collider->isTrigger && collider->IsActiveAndEnabled()) return collider;
  }
  return nullptr;
}

void Rigidbody::OnCreate() {
  if (auto* world = SceneManager::Get().Join<PhysicsWorld>(*this)) world->Add(*this);
}

void Rigidbody::OnActivate() {
  WakeUp();
  // A move made while the body was off was not the last step's doing, so it must count as news.
  movedByStep_ = false;
}

void Rigidbody::OnDestroy() {
  if (PhysicsWorld* world = FindPhysicsWorld()) world->Remove(*this);
}

// Sleep state, pending impulses and the serial are not listed, so they stay outside reflection.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("velocity", &Rigidbody::velocity)
      .Field("angularVelocity", &Rigidbody::angularVelocity)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
}

}  // namespace ml
