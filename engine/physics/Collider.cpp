/*
 * Ties a collider to the physics world: it joins on creation, marks the world's layout dirty when
 * switched on or off, and asks for another look when its pose or shape fields change.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"

namespace ml {
namespace {

uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

Collider::Collider() : serial_(NextSerial()) {}

uint32_t Collider::layerBit() const {
  // A layer outside 0 to 31 gives no bit, so even a mask of -1 leaves the collider out.
  return layer >= 0 && layer < 32 ? 1u << static_cast<uint32_t>(layer) : 0u;
}

void Collider::SetCenter(const glm::vec3& value) {
  SetShapeField(center_, value);
}

void Collider::OnCreate() {
  world_ = SceneManager::Get().Join<PhysicsWorld>(*this);
  // Without a world there is no watcher either, which is why OnDestroy removes it only when world_
  // is set.
  if (!world_) return;
  world_->Add(*this);
  transform().AddWatcher(*this);
}

// Switching on or off changes the set of colliders: the world rebuilds its snapshot.
void Collider::OnActivate() {
  if (world_) world_->layoutDirty_ = true;
}

void Collider::OnDeactivate() {
  if (world_) world_->layoutDirty_ = true;
}

void Collider::OnDestroy() {
  if (world_) {
    transform().RemoveWatcher(*this);
    world_ = nullptr;
  }
  if (PhysicsWorld* world = FindPhysicsWorld()) world->Remove(*this);
}

void Collider::Reshaped() {
  // restless_ keeps a collider that changes repeatedly from being listed twice.
  if (world_ && !restless_) world_->Restless(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("center", &Collider::center_)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("layer", &Collider::layer)
      .Field("friction", &Collider::friction)
      .Field("bounciness", &Collider::bounciness);
}

}  // namespace ml
