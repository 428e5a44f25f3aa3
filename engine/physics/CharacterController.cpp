/*
 * Moves an upright capsule in short steps, pushes it out of solid colliders after each one, then
 * reports what it touched. Move brings the world up to date, gathers candidates if the move is
 * short, and runs Resolve after every step; Resolve gets its colliders from Near and notes
 * contacts through Record. Dispatch comes last, once the transform holds the final position, so
 * listeners see the finished move. busy_ stays set throughout, so hits_ cannot change under
 * Dispatch.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace ml {
namespace {

constexpr int kMaxSubsteps = 64;
constexpr int kResolvePasses = 4;
// A move of a frame takes a sub-step or two; a longer one (a jump across the level) would
// gather far more than its steps meet, so each of its steps asks the world itself.
constexpr int kGatheredSubsteps = 4;

}  // namespace

// Resolve lays the segment along world y, so a turned object does not tilt its capsule. The offset
// is kept apart from the position because Move tries many positions before it writes one.
CharacterController::Capsule CharacterController::WorldCapsule() const {
  const Transform& t = transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  Capsule capsule;
  capsule.offset = t.TransformPoint(center) - t.position();
  capsule.radius = std::abs(radius) * std::max(scale.x, scale.z);
  capsule.halfSegment = std::max(0.0f, std::abs(height) * scale.y * 0.5f - capsule.radius);
  return capsule;
}

bool CharacterController::Touches(const Collider& collider) const {
  if ((static_cast<uint32_t>(collisionMask) & collider.layerBit()) == 0) return false;
  const SceneObject& own = sceneObject();
  const SceneObject& other = collider.sceneObject();
  if (&other == &own || other.IsDescendantOf(own)) return false;
  if (collideWithBodies) return true;
  const Rigidbody* body = other.GetComponent<Rigidbody>();
  // A disabled Rigidbody counts as none, so its collider blocks.
  return !body || body->isKinematic || !body->IsActiveAndEnabled();
}

void CharacterController::Move(const glm::vec3& delta) {
  if (!IsActiveAndEnabled() || busy_) return;
  busy_ = true;
  hits_.clear();
  isGrounded_ = false;
  glm::vec3 position = transform().position();
  PhysicsWorld* world = FindPhysicsWorld();
  // Without a world the move is free: nothing is touched and isGrounded_ stays false.
  if (!world) {
    transform().SetPosition(position + delta);
    busy_ = false;
    return;
  }
  // Must come before any query, which would otherwise read the bounds and shapes of colliders as
  // they were before they moved.
  world->SyncTransforms();
  const Capsule capsule = WorldCapsule();
  // Short steps, so that no collider thinner than the capsule is passed over.
  const float stepLength = std::max(capsule.radius * 0.5f, 0.05f);
  const float steps = std::ceil(glm::length(delta) / stepLength);
  // With radius 0.5 a step is at most 0.25, so a move of 0.6 takes ceil(2.4) = 3 steps of 0.2. A
  // zero move still takes one, so a character standing still is pushed out and reports its
  // contacts.
  const int substeps =
      std::clamp(std::isfinite(steps) ? static_cast<int>(steps) : 1, 1, kMaxSubsteps);
  const glm::vec3 step = delta / static_cast<float>(substeps);
  gathered_ = substeps <= kGatheredSubsteps;
  if (gathered_) Gather(*world, capsule, position, delta);
  for (int i = 0; i < substeps; ++i) {
    position += step;
    // A push out of one collider may press the capsule into another, so passes repeat until one
    // moves nothing or four are done.
    for (int pass = 0; pass < kResolvePasses && Resolve(*world, capsule, position); ++pass) {
    }
  }
  transform().SetPosition(position);
  Dispatch();
  busy_ = false;
}

void CharacterController::Gather(PhysicsWorld& world, const Capsule& capsule, const glm::vec3& from,
                                 const glm::vec3& delta) {
  const glm::vec3 up(0.0f, capsule.halfSegment, 0.0f);
  // One radius and the skin are what Resolve's own bounds need; the second radius is left for
  // pushes. With radius 0.5 and skin 0.02 the room is 1.02, of which 0.5 is spare.
  const glm::vec3 to = from + delta;
  // A push out of what it stands on is mostly a few millimetres; a radius is plenty.
  const glm::vec3 room(2.0f * capsule.radius + skinWidth);
  reach_ = {glm::min(from, to) + capsule.offset - up - room,
            glm::max(from, to) + capsule.offset + up + room};
  world.Candidates(reach_, candidates_);
}

void CharacterController::Near(PhysicsWorld& world, const Aabb& bounds) {
  // Only when the bounds lie wholly inside reach_ must everything that meets them be among the
  // candidates. Without a gathering for this move, reach_ is left from an earlier one and says
  // nothing.
  const bool inside = bounds.min.x >= reach_.min.x && bounds.min.y >= reach_.min.y &&
                      bounds.min.z >= reach_.min.z && bounds.max.x <= reach_.max.x &&
                      bounds.max.y <= reach_.max.y && bounds.max.z <= reach_.max.z;
  if (!gathered_ || !inside) {
    world.Candidates(bounds, near_);
    return;
  }
  near_.clear();
  for (int index : candidates_) {
    if (world.bounds(index).Overlaps(bounds)) near_.push_back(index);
  }
}

// One pass over the colliders near the capsule. Each push shifts the segment at once, so the next
// collider is tested against the corrected place, while near_ stays as it was gathered at the
// start of the pass.
bool CharacterController::Resolve(PhysicsWorld& world, const Capsule& capsule,
                                  glm::vec3& position) {
  const glm::vec3 up(0.0f, capsule.halfSegment, 0.0f);
  glm::vec3 bottom = position + capsule.offset - up;
  glm::vec3 top = position + capsule.offset + up;
  const Aabb bounds{glm::min(bottom, top) - glm::vec3(capsule.radius + skinWidth),
                    glm::max(bottom, top) + glm::vec3(capsule.radius + skinWidth)};
  Near(world, bounds);
  const float groundCos = std::cos(glm::radians(slopeLimit));
  bool moved = false;
  for (int index : near_) {
    const PhysicsWorld::Entry& entry = world.entry(index);
    if (!Touches(*entry.collider)) continue;
    const SegmentHit closest = ClosestToSegment(entry.shape, bottom, top);
    const float gap = closest.hit.distance - capsule.radius;
    // With radius 0.5 and skin 0.02, a surface 0.51 from the segment has a gap of 0.01: touched
    // but not pushed. At 0.45 the gap is -0.05 and the capsule moves out by 0.05.
    if (gap >= skinWidth) continue;
    Record(entry, closest.hit);
    if (entry.collider->isTrigger) continue;
    // At a limit of 45 degrees the normal's y must reach about 0.707. One such contact in any pass
    // grounds the whole move.
    if (closest.hit.normal.y >= groundCos) isGrounded_ = true;
    if (gap < 0.0f) {
      const glm::vec3 push = closest.hit.normal * -gap;
      position += push;
      bottom += push;
      top += push;
      // Pushes of a hair's breadth are applied but do not ask for another pass.
      moved = moved || gap < -1e-5f;
    }
  }
  return moved;
}

// Keeps the first contact with each collider; the point and normal of later passes are dropped.
void CharacterController::Record(const PhysicsWorld::Entry& entry, const SurfaceHit& hit) {
  for (const ControllerHit& known : hits_) {
    if (known.collider.Get() == entry.collider) return;
  }
  hits_.push_back({entry.collider, &entry.collider->sceneObject(), hit.point, hit.normal});
}

// Goes through the cached listeners until one changes the object's components. The cached pointers
// may then be stale, so the loop stops before reading the next, and Offer goes on through the live
// list. If the listener at place 3 adds a component, Offer starts at place 4; the next hit begins
// with a fresh cache.
void CharacterController::Dispatch() {
  const SceneObject& own = sceneObject();
  for (size_t h = 0; h < hits_.size(); ++h) {
    const ControllerHit hit = hits_[h];
    KnowListeners();
    size_t from = 0;  // the places before it were offered the hit
    bool changed = false;
    for (const Listener& l : listeners_) {
      // A listener may switch the collider off; later listeners no longer see it.
      const Collider* collider = hit.collider.Get();
      if (!collider || !collider->IsActiveAndEnabled()) break;
      if (l.component->IsActiveAndEnabled()) l.listener->OnControllerContact(hit);
      from = l.place + 1;
      // A listener added or took away components: the rest go by the object's list.
      changed = own.layoutChanges() != listenersOf_;
      if (changed) break;
    }
    if (changed) Offer(hit, from);
  }
}

void CharacterController::Offer(const ControllerHit& hit, size_t from) const {
  const auto& components = sceneObject().components();
  // Index loop: a listener may add components to the object.
  for (size_t i = from; i < components.size(); ++i) {
    const Collider* collider = hit.collider.Get();
    if (!collider || !collider->IsActiveAndEnabled()) return;
    Component* component = components[i].get();
    auto* listener = dynamic_cast<ControllerContactListener*>(component);
    if (listener && component->IsActiveAndEnabled()) listener->OnControllerContact(hit);
  }
}

void CharacterController::KnowListeners() {
  const SceneObject& own = sceneObject();
  // The flag covers the first call, when the count may happen to equal the initial 0.
  if (listenersKnown_ && own.layoutChanges() == listenersOf_) return;
  listeners_.clear();
  const auto& components = own.components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* component = components[i].get();
    if (auto* listener = dynamic_cast<ControllerContactListener*>(component)) {
      listeners_.push_back({i, component, listener});
    }
  }
  listenersOf_ = own.layoutChanges();
  listenersKnown_ = true;
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
  t.Field("center", &CharacterController::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("collisionMask", &CharacterController::collisionMask)
      .Field("collideWithBodies", &CharacterController::collideWithBodies);
}

void ControllerHit::Reflect(TypeBuilder<ControllerHit>& t) {
  t.Field("collider", &ControllerHit::collider)
      .Field("sceneObject", &ControllerHit::sceneObject)
      .Field("point", &ControllerHit::point)
      .Field("normal", &ControllerHit::normal);
}

}  // namespace ml
