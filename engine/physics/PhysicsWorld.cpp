/*
 * Keeps the scene's colliders, bodies and joints in lists sorted by serial, advances the solver in
 * fixed steps and answers overlap queries from a snapshot of world shapes. Entries, bounds and
 * broadphase share one index, which each active collider holds in entry_. A query syncs the
 * snapshot first: a changed layout rebuilds it whole, otherwise only colliders queued as restless
 * are looked at again.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include "engine/core/SceneManager.h"
#include "engine/physics/BodySolver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DistanceJoint.h"
#include "engine/physics/Rigidbody.h"

namespace ml {
namespace {

template <class T>
void InsertBySerial(std::vector<T*>& list, T& item) {
  // Adding an item twice leaves a single entry.
  if (std::find(list.begin(), list.end(), &item) != list.end()) return;
  auto at = std::upper_bound(list.begin(), list.end(), &item,
                             [](const T* a, const T* b) { return a->serial() < b->serial(); });
  list.insert(at, &item);
}

template <class T>
void Erase(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

// Compares bytes, not values: a NaN equals itself and so counts as unchanged, while 0 and -0
// differ, which costs no more than another look.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameShape(const WorldShape& a, const WorldShape& b) {
  return a.kind == b.kind && a.center == b.center && a.rotation == b.rotation &&
         a.halfExtents == b.halfExtents && a.radius == b.radius && a.segmentA == b.segmentA &&
         a.segmentB == b.segmentB;
}

}  // namespace

// A collider must pass both tests: its layer bit is in the mask, so a zero mask admits nothing,
// and its trigger flag suits the filter.
bool QueryFilter::Admits(const Collider& collider) const {
  if ((static_cast<uint32_t>(layerMask) & collider.layerBit()) == 0) return false;
  switch (triggers) {
    case TriggerFilter::Include:
      return true;
    case TriggerFilter::Ignore:
      return !collider.isTrigger;
    case TriggerFilter::Only:
      return collider.isTrigger;
  }
  return true;
}

PhysicsWorld::PhysicsWorld()
    : System(kPlace, {Stage::Physics}), solver_(std::make_unique<BodySolver>(*this)) {}

// BodySolver is a complete type here, as unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnSceneLoaded() {
  accumulator_ = 0.0;
  // Room for the scene's whole layout, inactive colliders included, while loading: the
  // frames that build the snapshot later (the first move, a gate switching colliders
  // on) then allocate nothing.
  std::vector<Aabb> all;
  all.reserve(colliders_.size());
  for (const Collider* collider : colliders_) all.push_back(Bounds(collider->ComputeWorldShape()));
  broadphase_.Reserve(all);
  entries_.reserve(colliders_.size());
  bounds_.reserve(colliders_.size());
  restless_.reserve(colliders_.size());
  bodyEntries_.reserve(colliders_.size());
  candidates_.reserve(colliders_.size());
  vanished_.reserve(colliders_.size());  // a collider removed or switched off in a frame
  solver_->Reserve(bodies_.size(), colliders_.size(), joints_.size());
}

// Turns uneven frame times into whole fixed steps and carries the rest over. Steps past
// maxStepsPerFrame are taken off the accumulator without being simulated, so a long frame loses
// time instead of leaving a backlog. If the step were 0.02 and the cap 4, a frame of 0.13 would
// take off six steps, simulate four and keep 0.01.
void PhysicsWorld::OnPhysics() {
  const double step = Time::kFixedDeltaTime;
  accumulator_ += SceneManager::Get().time().deltaTime;
  int steps = 0;
  // A hair of slack so that float frame times that add up to a step count as one.
  while (accumulator_ >= step - 1e-7) {
    accumulator_ -= step;
    if (steps++ < maxStepsPerFrame) Simulate();
  }
  // The slack lets the last subtraction end just below zero.
  if (accumulator_ < 0.0) accumulator_ = 0.0;
}

void PhysicsWorld::Simulate() {
  solver_->Step(Time::kFixedDeltaTime);
}

void PhysicsWorld::SyncTransforms() {
  if (layoutDirty_) {
    Rebuild();
  } else {
    Refresh();
  }
}

void PhysicsWorld::Rebuild() {
  // Every collider is visited below, so pending reports are settled; flag and list must be cleared
  // together.
  for (Collider* collider : restless_) collider->restless_ = false;
  restless_.clear();
  entries_.clear();
  bounds_.clear();
  bodyEntries_.clear();
  for (Collider* collider : colliders_) {
    // Stays -1 for an inactive collider, which tells Refresh that it has no entry to update.
    collider->entry_ = -1;
    if (!collider->IsActiveAndEnabled()) {
      Vanish(*collider);
      continue;
    }
    collider->entry_ = static_cast<int>(entries_.size());
    if (collider->sceneObject().GetComponent<Rigidbody>()) bodyEntries_.push_back(collider->entry_);
    // Most colliders of a level stand still: their recorded shape and bounds serve.
    if (Unchanged(*collider)) {
      entries_.push_back({collider, collider->syncedShape_, -1});
      bounds_.push_back(collider->syncedBounds_);
      continue;
    }
    entries_.push_back({collider, Look(*collider), -1});
    Note(*collider, entries_.back().shape);
    bounds_.push_back(Bounds(entries_.back().shape));
  }
  // The position of a box in bounds_ is the index that queries and Move use, so both vectors must
  // have grown in step.
  broadphase_.Build(bounds_);
  layoutDirty_ = false;
}

void PhysicsWorld::Refresh() {
  // Only these entries can have been given a body, so resetting them covers the whole snapshot.
  for (int index : bodyEntries_) entries_[static_cast<size_t>(index)].body = -1;
  for (Collider* collider : restless_) {
    collider->restless_ = false;
    if (collider->entry_ < 0 || Unchanged(*collider)) continue;
    Entry& e = entries_[static_cast<size_t>(collider->entry_)];
    const WorldShape shape = Look(*collider);
    // Changed inputs can still yield the same shape; the broadphase is then left alone.
    if (!Note(*collider, shape)) continue;
    e.shape = shape;
    bounds_[static_cast<size_t>(collider->entry_)] = collider->syncedBounds_;
    broadphase_.Move(collider->entry_, bounds_[static_cast<size_t>(collider->entry_)]);
  }
  restless_.clear();
}

// The flag mirrors membership of restless_, and Remove relies on it to know whether the list needs
// searching.
void PhysicsWorld::Restless(Collider& collider) {
  collider.restless_ = true;
  restless_.push_back(&collider);
}

// Compares the inputs of the shape rather than the shape itself, which spares a still collider the
// computation. An unsynced collider always counts as changed.
bool PhysicsWorld::Unchanged(const Collider& collider) {
  // The transform's version first: reading it brings the world pose up to date.
  return collider.synced_ && collider.transform().worldVersion() == collider.lookedVersion_ &&
         SameBits(collider.center_, collider.lookedCenter_) &&
         SameBits(collider.ShapeParameters(), collider.lookedParameters_);
}

// Records the inputs it read, so Unchanged holds from now on; the result must go to Note, or the
// new shape would be missed.
WorldShape PhysicsWorld::Look(Collider& collider) {
  collider.lookedVersion_ = collider.transform().worldVersion();
  collider.lookedCenter_ = collider.center_;
  collider.lookedParameters_ = collider.ShapeParameters();
  return collider.ComputeWorldShape();
}

// Stores a new shape and returns whether it differs from the last one. While moved_ stays set,
// sweep_ grows over every place the collider has been: bounds 0 to 1 on an axis, moved to 3 to 4
// and then 5 to 6, give a sweep of 0 to 4 and then 0 to 6.
bool PhysicsWorld::Note(Collider& collider, const WorldShape& shape) {
  if (collider.synced_ && SameShape(collider.syncedShape_, shape)) return false;
  const Aabb box = Bounds(shape);
  // Must read the old bounds before they are overwritten below; an unsynced collider has no valid
  // ones, so its sweep starts at the new place.
  const Aabb sweep = collider.synced_ ? Union(box, collider.syncedBounds_) : box;
  collider.sweep_ = collider.moved_ ? Union(collider.sweep_, sweep) : sweep;
  collider.moved_ = true;
  collider.synced_ = true;
  collider.syncedShape_ = shape;
  collider.syncedBounds_ = box;
  return true;
}

// Records the space a solid collider leaves behind. Clearing synced_ makes this happen once, even
// when a collider is switched off and later removed, and makes its return count as a fresh
// appearance.
void PhysicsWorld::Vanish(Collider& collider) {
  if (!collider.synced_) return;
  collider.synced_ = false;
  if (!collider.isTrigger) vanished_.push_back(collider.syncedBounds_);
}

void PhysicsWorld::Overlap(const WorldShape& query, std::vector<Collider*>& out,
                           const QueryFilter& filter) {
  out.clear();
  // Has to come before the broadphase query, since a rebuild renumbers the entries.
  SyncTransforms();
  broadphase_.Query(Bounds(query), candidates_);
  for (int index : candidates_) {
    const Entry& e = entries_[static_cast<size_t>(index)];
    // The broadphase compares boxes only, so the exact shape test decides; shapes that merely
    // touch are left out.
    if (filter.Admits(*e.collider) && ShapesOverlap(query, e.shape)) out.push_back(e.collider);
  }
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& rotation, std::vector<Collider*>& out,
                              const QueryFilter& filter) {
  // The box tests use the conjugate as the inverse rotation, which holds only for a unit
  // quaternion.
  Overlap(WorldShape::Box(center, glm::normalize(rotation), halfExtents), out, filter);
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                 const QueryFilter& filter) {
  Overlap(WorldShape::Sphere(center, radius), out, filter);
}

void PhysicsWorld::Add(Collider& collider) {
  InsertBySerial(colliders_, collider);
  layoutDirty_ = true;
}
void PhysicsWorld::Remove(Collider& collider) {
  Erase(colliders_, collider);
  // Rebuild and Refresh write through the pointers in this list, so a removed collider must not
  // stay in it.
  if (collider.restless_) Erase(restless_, collider);
  collider.restless_ = false;
  Vanish(collider);
  // Every query syncs first; until then the snapshot must just not keep the collider.
  entries_.clear();
  bounds_.clear();
  broadphase_.Clear();
  layoutDirty_ = true;
}
// A rigid body joining or leaving changes which entries can have a body.
void PhysicsWorld::Add(Rigidbody& body) {
  InsertBySerial(bodies_, body);
  layoutDirty_ = true;
}
void PhysicsWorld::Remove(Rigidbody& body) {
  Erase(bodies_, body);
  layoutDirty_ = true;
}
// The snapshot holds nothing about joints, so the layout stays valid.
void PhysicsWorld::Add(DistanceJoint& joint) {
  InsertBySerial(joints_, joint);
}
void PhysicsWorld::Remove(DistanceJoint& joint) {
  Erase(joints_, joint);
}

PhysicsWorld* FindPhysicsWorld() {
  return SceneManager::Get().FindSystem<PhysicsWorld>();
}

// Returns an empty list when there is no physics world.
std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                  const glm::quat& rotation, const QueryFilter& filter) {
  std::vector<Collider*> found;
  if (PhysicsWorld* world = FindPhysicsWorld()) {
    world->OverlapBox(center, halfExtents, rotation, found, filter);
  }
  return found;
}

std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                     const QueryFilter& filter) {
  std::vector<Collider*> found;
  if (PhysicsWorld* world = FindPhysicsWorld()) world->OverlapSphere(center, radius, found, filter);
  return found;
}

}  // namespace ml
