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
  return layer >= 0 && layer < 32 ? 1u << static_cast<uint32_t>(layer) : 0u;
}

void Collider::OnCreate() {
  if (auto* world = SceneManager::Get().Join<PhysicsWorld>(*this)) world->Add(*this);
}

void Collider::OnDestroy() {
  if (PhysicsWorld* world = FindPhysicsWorld()) world->Remove(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("layer", &Collider::layer)
      .Field("friction", &Collider::friction)
      .Field("bounciness", &Collider::bounciness);
}

}  // namespace ml
