#pragma once
// The physics system: knows every live collider, body and joint, moves the bodies in
// fixed 0.02 s steps during the frame's physics stage, and answers overlap queries.
// Queries and character moves see the colliders where their transforms are at the
// moment of the call.
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Geometry.h"

namespace ml {

class Collider;
class Rigidbody;
class DistanceJoint;
class BodySolver;

enum class TriggerFilter { Include, Ignore, Only };

struct QueryFilter {
  int layerMask = -1;  // bit n admits colliders on layer n
  TriggerFilter triggers = TriggerFilter::Include;

  bool Admits(const Collider& collider) const;
};

class PhysicsWorld final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Physics;
  // One collider at the pose of the latest snapshot.
  struct Entry {
    Collider* collider;
    WorldShape shape;
    int body;  // solver slot of the simulated body it belongs to, -1 for fixed colliders
  };

  PhysicsWorld();
  ~PhysicsWorld() override;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  int solverIterations = 10;
  int maxStepsPerFrame = 8;  // a long frame drops time rather than stalling further

  void OnPhysics() override;
  void OnSceneLoaded() override;

  // Runs one fixed step now.
  void Simulate();
  // Brings the snapshot of every enabled collider to its transform's pose. Only the
  // colliders that may have moved (their transforms went stale, or a size changed) are
  // looked at and only those that did are refiled; a collider added, removed, enabled or
  // disabled rebuilds the snapshot.
  void SyncTransforms();

  // Colliders that interpenetrate the box or sphere, in creation order, into `out`.
  void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                  std::vector<Collider*>& out, const QueryFilter& filter = {});
  void OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                     const QueryFilter& filter = {});

  // The snapshot, for the character controller and the solver.
  const Entry& entry(int index) const { return entries_[static_cast<size_t>(index)]; }
  // Snapshot entries whose bounds meet `bounds`, ascending (that is, in creation order).
  void Candidates(const Aabb& bounds, std::vector<int>& out) { broadphase_.Query(bounds, out); }
  // The bounds of an entry, as the candidates are found by.
  const Aabb& bounds(int index) const { return bounds_[static_cast<size_t>(index)]; }

  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class DistanceJoint;
  friend class BodySolver;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(DistanceJoint& joint);
  void Remove(DistanceJoint& joint);
  void Overlap(const WorldShape& query, std::vector<Collider*>& out, const QueryFilter& filter);
  void Rebuild();
  // Updates the entries of the restless colliders in place.
  void Refresh();
  // The collider's shape may have changed: it is looked at again at the next sync.
  void Restless(Collider& collider);
  // Whether the collider's shape is the one last recorded because nothing it is worked
  // out from changed since (its transform's pose, its centre and sizes).
  static bool Unchanged(const Collider& collider);
  // The collider's shape now, remembering what it was worked out from.
  static WorldShape Look(Collider& collider);
  // Records the collider's shape and its bounds; true when it differs from the one last
  // recorded.
  bool Note(Collider& collider, const WorldShape& shape);
  // A collider leaves the snapshot: what rested on it must notice.
  void Vanish(Collider& collider);

  // Registered in creation order, whatever order they became active in.
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<DistanceJoint*> joints_;

  // Colliders to look at again, each listed once (Collider::restless_).
  std::vector<Collider*> restless_;
  // The entries of colliders on objects with a rigid body: the only ones the solver
  // gives a body, which every sync takes back.
  std::vector<int> bodyEntries_;
  std::vector<Entry> entries_;
  std::vector<Aabb> bounds_;
  Broadphase broadphase_;
  std::vector<int> candidates_;
  // Where colliders vanished since the last fixed step.
  std::vector<Aabb> vanished_;
  bool layoutDirty_ = true;
  std::unique_ptr<BodySolver> solver_;
  double accumulator_ = 0.0;
};

// The installed physics world, or null.
PhysicsWorld* FindPhysicsWorld();

// Shorthands for game code; empty when no physics world is installed.
std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                  const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                  const QueryFilter& filter = {});
std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                     const QueryFilter& filter = {});

}  // namespace ml
