#include "engine/physics/BodySolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DistanceJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace ml {
namespace {

constexpr float kContactMargin = 0.02f;
constexpr float kSlop = 0.005f;
constexpr float kContactStiffness = 0.2f;  // share of a penetration removed per step
constexpr float kMaxPushOutSpeed = 4.0f;
constexpr float kBounceThreshold = 1.0f;  // slower impacts do not bounce, so bodies settle
constexpr float kLinkStiffness = 0.2f;
constexpr float kLinkCorrection = 0.8f;
constexpr int kLinkPositionIterations = 3;
// A body whose motion carries no more energy (per unit of its mass) than moving at
// this speed, for this long, is at rest. Weighing the spin by the body's inertia lets a
// thin bone turning slowly about its own length rest as a still one does, while a
// brick tipping over on its edge does not.
constexpr float kRestSpeed = 0.05f;
constexpr float kTimeToSleep = 0.5f;
// A solver pass that changes no body's speed by more than this (a millimetre a second)
// has converged: looser, and a wall of loose bricks would creep.
constexpr float kSettledSpeed = 0.001f;
// A contact closing faster than this is an impact.
constexpr float kLastingApproach = 0.5f;

using Lanes = float __attribute__((vector_size(16)));

Lanes Load(const glm::vec3& v) {
  return Lanes{v.x, v.y, v.z, 0.0f};
}
void Store(Lanes lanes, glm::vec3& v) {
  v = glm::vec3(lanes[0], lanes[1], lanes[2]);
}
float Sum3(Lanes lanes) {
  return lanes[0] + lanes[1] + lanes[2];
}
// a x b, lane by lane as the scalar cross product takes it.
Lanes Cross(Lanes a, Lanes b) {
  const Lanes aYZX = __builtin_shufflevector(a, a, 1, 2, 0, 3);
  const Lanes aZXY = __builtin_shufflevector(a, a, 2, 0, 1, 3);
  const Lanes bYZX = __builtin_shufflevector(b, b, 1, 2, 0, 3);
  const Lanes bZXY = __builtin_shufflevector(b, b, 2, 0, 1, 3);
  return aYZX * bZXY - aZXY * bYZX;
}
// A 3 x 3 matrix given by its columns, times a vector.
Lanes Times(const Lanes columns[3], Lanes v) {
  return columns[0] * v[0] + columns[1] * v[1] + columns[2] * v[2];
}

glm::mat3 Skew(const glm::vec3& r) {
  return glm::mat3(0.0f, r.z, -r.y, -r.z, 0.0f, r.x, r.y, -r.x, 0.0f);
}

// Skew(r) * m * Skew(r) without the products by the skew's zeros: a column of
// Skew(r) * m is r x m's column, and each column of that times Skew(r) is two of its
// columns weighed by r. The terms left are the matrix products' own, in their order; the
// zeros only added zeros.
glm::mat3 SkewAround(const glm::vec3& r, const glm::mat3& m) {
  const glm::vec3 p0 = glm::cross(r, m[0]), p1 = glm::cross(r, m[1]), p2 = glm::cross(r, m[2]);
  return glm::mat3(p1 * r.z - p2 * r.y, p2 * r.x - p0 * r.z, p0 * r.y - p1 * r.x);
}

glm::mat3 Diagonal(const glm::vec3& d) {
  glm::mat3 m(0.0f);
  m[0][0] = d.x;
  m[1][1] = d.y;
  m[2][2] = d.z;
  return m;
}

glm::quat Turn(const glm::quat& q, const glm::vec3& angle) {
  const glm::quat spin(0.0f, angle.x, angle.y, angle.z);
  return glm::normalize(q + (spin * q) * 0.5f);
}

void Tangents(const glm::vec3& n, glm::vec3& t1, glm::vec3& t2) {
  t1 = std::abs(n.x) > 0.57f ? glm::normalize(glm::vec3(n.y, -n.x, 0.0f))
                             : glm::normalize(glm::vec3(0.0f, n.z, -n.y));
  t2 = glm::cross(n, t1);
}

// Principal moments of inertia in the body frame, from the collider's shape.
glm::vec3 InertiaOf(const WorldShape& shape, const glm::quat& rotation, float mass) {
  auto boxOf = [mass](const glm::vec3& size) {
    const glm::vec3 s = size * size;
    return mass / 12.0f * glm::vec3(s.y + s.z, s.x + s.z, s.x + s.y);
  };
  switch (shape.kind) {
    case ShapeKind::Box:
      return boxOf(shape.halfExtents * 2.0f);
    case ShapeKind::Sphere:
      return glm::vec3(0.4f * mass * shape.radius * shape.radius);
    case ShapeKind::Capsule: {
      // Close enough: the box around the capsule, long along its own axis.
      const glm::vec3 along =
          glm::abs(glm::conjugate(rotation) * (shape.segmentB - shape.segmentA));
      int axis = 0;
      if (along.y > along[axis]) axis = 1;
      if (along.z > along[axis]) axis = 2;
      glm::vec3 size(2.0f * shape.radius);
      size[axis] += glm::length(along);
      return boxOf(size);
    }
  }
  return glm::vec3(0.1f * mass);
}

}  // namespace

void BodySolver::Step(float dt) {
  bool anySimulated = false;
  for (Rigidbody* body : world_.bodies_) {
    body->state_ = -1;
    if (body->IsActiveAndEnabled() && body->isKinematic) {
      body->pendingImpulse_ = body->pendingAngularImpulse_ = glm::vec3(0.0f);
      body->WakeUp();  // released, it starts awake
      body->movedByStep_ = false;
    }
    anySimulated = anySimulated || (body->IsActiveAndEnabled() && !body->isKinematic);
  }
  if (!anySimulated) {
    for (DistanceJoint* joint : world_.joints_) Hold(*joint);
    // Nothing sleeps where nothing is simulated: moves so far wake nobody.
    for (Collider* collider : world_.colliders_) collider->moved_ = false;
    world_.vanished_.clear();
    return;
  }
  world_.SyncTransforms();
  GatherBodies(dt);
  WakeAroundMoves(dt);
  GatherLinks();
  GatherContacts(dt);
  WarmStart();
  for (Link& link : links_) PrepareLink(link, dt);
  for (Link& link : links_) SolveLinkFriction(link);
  GroupByIsland();
  SolveVelocities();
  SolvePushOut();
  Integrate(dt);
  for (int i = 0; i < kLinkPositionIterations; ++i) {
    for (Link& link : links_) CorrectLink(link, i == 0);
  }
  StoreImpulses();
  Settle(dt);
  WriteBack();
}

void BodySolver::Reserve(size_t bodies, size_t colliders, size_t joints) {
  // A brick in a heap touches a handful of others, each with a few points.
  constexpr size_t kContactsPerBody = 8;
  constexpr size_t kPointsPerContact = 4;
  const size_t contacts = bodies * kContactsPerBody;
  bodies_.reserve(bodies);
  island_.reserve(bodies);
  chain_.reserve(bodies);
  islandRest_.reserve(bodies);
  contacts_.reserve(contacts);
  contactOrder_.reserve(contacts);
  linkOrder_.reserve(joints);
  contactStart_.reserve(bodies + 1);
  linkStart_.reserve(bodies + 1);
  cursor_.reserve(bodies + 1);
  points_.reserve(contacts * kPointsPerContact);
  candidates_.reserve(colliders);
  links_.reserve(joints);
  cache_.Reserve(contacts * kPointsPerContact);
}

void BodySolver::GatherBodies(float dt) {
  bodies_.clear();
  for (Rigidbody* rb : world_.bodies_) {
    if (!rb->IsActiveAndEnabled() || rb->isKinematic) continue;
    Body b;
    b.body = rb;
    b.transform = &rb->transform();
    const Collider* collider = rb->SolidCollider();
    b.entry = collider ? collider->entry_ : -1;
    const glm::vec3 position = b.transform->position();
    b.rotation = b.transform->rotation();
    const WorldShape* shape =
        b.entry >= 0 ? &world_.entries_[static_cast<size_t>(b.entry)].shape : nullptr;
    b.com = shape ? shape->center : position;
    b.comOffset = b.com - position;  // turned into the body's frame when it is weighed
    b.inverseMass = 1.0f / std::max(rb->mass, 1e-6f);
    // A sleeper whose velocity the game set is woken by it.
    if (rb->sleeping_ &&
        (rb->velocity != glm::vec3(0.0f) || rb->angularVelocity != glm::vec3(0.0f))) {
      rb->WakeUp();
    }
    b.asleep = rb->sleeping_;
    b.weighed = false;
    if (!b.asleep) Weigh(b);
    b.queried = false;
    b.jolted = false;
    b.velocity = b.spin = b.pushVelocity = b.pushSpin = glm::vec3(0.0f);
    if (!b.asleep) Launch(b, dt);

    rb->state_ = static_cast<int>(bodies_.size());
    if (b.entry >= 0) world_.entries_[static_cast<size_t>(b.entry)].body = rb->state_;
    bodies_.push_back(b);
  }
  island_.resize(bodies_.size());
  for (size_t i = 0; i < island_.size(); ++i) island_[i] = static_cast<int>(i);
  chain_.assign(island_.begin(), island_.end());
}

// A sleeper's inertia (and its centre's offset in its own frame) is worked out only when
// something touches it or wakes it: most of a level's sleepers lie untouched through the
// step.
void BodySolver::Weigh(Body& b) {
  if (b.weighed) return;
  b.weighed = true;
  const float mass = std::max(b.body->mass, 1e-6f);
  const glm::vec3 inertia =
      b.entry >= 0
          ? InertiaOf(world_.entries_[static_cast<size_t>(b.entry)].shape, b.rotation, mass)
          : glm::vec3(0.1f * mass);
  b.inverseInertiaLocal = 1.0f / glm::max(inertia, glm::vec3(1e-9f));
  b.comOffset = glm::conjugate(b.rotation) * b.comOffset;
  const glm::mat3 r = glm::mat3_cast(b.rotation);
  b.inverseInertia = r * Diagonal(b.inverseInertiaLocal) * glm::transpose(r);
  for (int i = 0; i < 3; ++i) b.inverseInertiaColumns[i] = Load(b.inverseInertia[i]);
}

void BodySolver::Launch(Body& b, float dt) {
  Rigidbody& rb = *b.body;
  b.jolted = rb.pendingImpulse_ != glm::vec3(0.0f) || rb.pendingAngularImpulse_ != glm::vec3(0.0f);
  b.velocity = rb.velocity + rb.pendingImpulse_ * b.inverseMass;
  if (rb.useGravity) b.velocity += world_.gravity * dt;
  b.spin = rb.angularVelocity + b.inverseInertia * rb.pendingAngularImpulse_;
  rb.pendingImpulse_ = rb.pendingAngularImpulse_ = glm::vec3(0.0f);
  b.velocity *= 1.0f / (1.0f + dt * std::max(rb.drag, 0.0f));
  b.spin *= 1.0f / (1.0f + dt * std::max(rb.angularDrag, 0.0f));
}

void BodySolver::Rouse(int index, float dt) {
  Body& b = bodies_[static_cast<size_t>(index)];
  if (!b.asleep) return;
  b.asleep = false;
  b.body->WakeUp();
  Weigh(b);
  Launch(b, dt);
}

// Sleepers lie in a few heaps along the track while most colliders that move are the
// bones of enemies far from them: a move outside the box around every sleeper wakes
// nobody and needs no look at the grid.
void BodySolver::WakeAroundMoves(float dt) {
  bool anyAsleep = false;
  for (const Body& b : bodies_) {
    if (!b.asleep || b.entry < 0) continue;
    const Aabb& bounds = world_.bounds(b.entry);
    sleepers_ = anyAsleep
                    ? Aabb{glm::min(sleepers_.min, bounds.min), glm::max(sleepers_.max, bounds.max)}
                    : bounds;
    anyAsleep = true;
  }
  for (Collider* collider : world_.colliders_) {
    if (!collider->moved_) continue;
    collider->moved_ = false;
    if (!anyAsleep || collider->isTrigger) continue;
    const int owner =
        collider->entry_ >= 0 ? world_.entries_[static_cast<size_t>(collider->entry_)].body : -1;
    if (owner >= 0) {
      Body& b = bodies_[static_cast<size_t>(owner)];
      if (b.body->movedByStep_) continue;  // the solver's own move: contacts see to it
      Rouse(owner, dt);                    // the game moved it
    }
    WakeIn(collider->sweep_, dt);
  }
  if (anyAsleep) {
    for (const Aabb& area : world_.vanished_) WakeIn(area, dt);
  }
  world_.vanished_.clear();
  for (Body& b : bodies_) b.body->movedByStep_ = false;
}

void BodySolver::WakeIn(const Aabb& area, float dt) {
  const Aabb reach = area.Expanded(kContactMargin);
  if (!reach.Overlaps(sleepers_)) return;
  world_.Candidates(reach, candidates_);
  for (int index : candidates_) {
    const int owner = world_.entries_[static_cast<size_t>(index)].body;
    if (owner >= 0) Rouse(owner, dt);
  }
}

void BodySolver::ConfigureAnchor(DistanceJoint& joint) const {
  const glm::vec3 worldAnchor = joint.transform().TransformPoint(joint.anchor);
  const Rigidbody* other = joint.connectedBody.Get();
  joint.connectedAnchor =
      other ? other->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
  joint.configured_ = true;
}

// A held ragdoll's joints take their connected anchors from the pose it has on the
// step it is released (the animation's last, as no step has moved it yet), and not on
// every step it is held: working them out is two transforms and an inverse a joint, for
// each of a level's waiting enemies, on every fixed step.
void BodySolver::Hold(DistanceJoint& joint) {
  if (joint.IsActiveAndEnabled() && joint.autoConfigureConnectedAnchor) joint.configured_ = false;
}

void BodySolver::GatherLinks() {
  links_.clear();
  for (DistanceJoint* joint : world_.joints_) {
    if (!joint->IsActiveAndEnabled()) continue;
    const Rigidbody* own = joint->sceneObject().GetComponent<Rigidbody>();
    if (!own) continue;
    const Rigidbody* other = joint->connectedBody.Get();
    int a = own->state_;
    int b = other ? other->state_ : -1;
    if (a < 0 && b < 0) {
      Hold(*joint);
      continue;
    }
    if (joint->autoConfigureConnectedAnchor && !joint->configured_) ConfigureAnchor(*joint);
    glm::vec3 endA = own->transform().TransformPoint(joint->anchor);
    glm::vec3 endB =
        other ? other->transform().TransformPoint(joint->connectedAnchor) : joint->connectedAnchor;
    if (a < 0) {  // keep the simulated body first
      std::swap(a, b);
      std::swap(endA, endB);
    }
    Link link{joint, a, b, {}, endB, std::max(joint->maxDistance, 0.0f), 0.0f};
    const Body& bodyA = bodies_[static_cast<size_t>(a)];
    link.localA = glm::conjugate(bodyA.rotation) * (endA - bodyA.com);
    if (b >= 0) {
      const Body& bodyB = bodies_[static_cast<size_t>(b)];
      link.localB = glm::conjugate(bodyB.rotation) * (endB - bodyB.com);
      Join(a, b);
      Unite(chain_, a, b);
    }
    links_.push_back(link);
  }
}

void BodySolver::GatherContacts(float dt) {
  contacts_.clear();
  RouseIslands(dt);  // joined to an awake body, a sleeper wakes
  bool gathering = true;
  while (gathering) {
    for (size_t i = 0; i < bodies_.size(); ++i) {
      Body& body = bodies_[i];
      if (body.asleep || body.queried) continue;
      body.queried = true;
      GatherContactsOf(static_cast<int>(i), dt);
    }
    gathering = RouseIslands(dt);
  }
}

// Each pair is gathered once, by the first of its bodies to gather; a sleeper it
// touches joins its island.
void BodySolver::GatherContactsOf(int a, float dt) {
  const Body& body = bodies_[static_cast<size_t>(a)];
  if (body.entry < 0) return;
  const PhysicsWorld::Entry& own = world_.entries_[static_cast<size_t>(body.entry)];
  const float reach = kContactMargin + glm::length(body.velocity) * dt;
  world_.Candidates(Bounds(own.shape).Expanded(reach), candidates_);
  for (int index : candidates_) {
    const PhysicsWorld::Entry& other = world_.entries_[static_cast<size_t>(index)];
    if (index == body.entry || other.collider->isTrigger) continue;
    if (&other.collider->sceneObject() == &own.collider->sceneObject()) continue;
    const int b = other.body;
    if (b >= 0 && (bodies_[static_cast<size_t>(b)].queried || Root(chain_, a) == Root(chain_, b))) {
      continue;
    }
    float margin = reach;
    if (b >= 0) margin += glm::length(bodies_[static_cast<size_t>(b)].velocity) * dt;
    const float friction = 0.5f * (own.collider->friction + other.collider->friction);
    const float bounce = std::max(own.collider->bounciness, other.collider->bounciness);
    points_.clear();
    CollideShapes(own.shape, other.shape, margin, points_);
    if (points_.empty()) continue;
    if (b >= 0) {
      Join(a, b);
      Weigh(bodies_[static_cast<size_t>(b)]);
    }
    AddContacts(a, b, other.collider->serial(), friction, bounce, dt);
  }
}

int BodySolver::Root(std::vector<int>& parents, int a) {
  while (parents[static_cast<size_t>(a)] != a) {
    int& parent = parents[static_cast<size_t>(a)];
    parent = parents[static_cast<size_t>(parent)];  // halve the path as we go
    a = parent;
  }
  return a;
}

void BodySolver::Unite(std::vector<int>& parents, int a, int b) {
  const int ra = Root(parents, a);
  const int rb = Root(parents, b);
  if (ra != rb) parents[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
}

bool BodySolver::RouseIslands(float dt) {
  // islandRest_ doubles as "has an awake body" per island root here.
  islandRest_.assign(bodies_.size(), 0.0f);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (!bodies_[i].asleep) islandRest_[static_cast<size_t>(Island(static_cast<int>(i)))] = 1.0f;
  }
  bool roused = false;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (!bodies_[i].asleep) continue;
    if (islandRest_[static_cast<size_t>(Island(static_cast<int>(i)))] == 0.0f) continue;
    Rouse(static_cast<int>(i), dt);
    roused = true;
  }
  return roused;
}

// A pair's points share its bodies, friction and key; each point's directions are
// worked out on vectors of four, in the order the scalar products would take them, so
// the numbers are the same to the bit.
void BodySolver::AddContacts(int a, int b, uint64_t other, float friction, float bounce, float dt) {
  const Body& bodyA = bodies_[static_cast<size_t>(a)];
  const Body* bodyB = b >= 0 ? &bodies_[static_cast<size_t>(b)] : nullptr;
  const float lighter = LighterOf(a, b);
  const ContactCache::Key key{bodyA.body->serial(), other};
  const bool jolted = bodyA.jolted || (bodyB && bodyB->jolted);
  const Lanes comA = Load(bodyA.com), velocityA = Load(bodyA.velocity), spinA = Load(bodyA.spin);
  Lanes comB{}, velocityB{}, spinB{};
  if (bodyB) {
    comB = Load(bodyB->com);
    velocityB = Load(bodyB->velocity);
    spinB = Load(bodyB->spin);
  }
  for (const ContactPoint& p : points_) {
    Contact& c = contacts_.emplace_back();
    c.a = a;
    c.b = b;
    c.normal = p.normal;
    c.depth = p.depth;
    c.friction = std::max(friction, 0.0f);
    c.bounce = std::clamp(bounce, 0.0f, 1.0f);
    const Lanes point = Load(p.point);
    const Lanes rA = point - comA;
    const Lanes rB = bodyB ? point - comB : Lanes{};
    Store(rA, c.rA);
    Store(rB, c.rB);
    c.lighter = lighter;
    c.normalImpulse = c.tangentImpulse1 = c.tangentImpulse2 = 0.0f;
    c.pushOut = c.pushImpulse = 0.0f;
    c.key = key;
    c.localA = glm::conjugate(bodyA.rotation) * c.rA;
    Tangents(c.normal, c.tangent1, c.tangent2);
    const glm::vec3* directions[3] = {&c.normal, &c.tangent1, &c.tangent2};
    float masses[3];
    for (int k = 0; k < 3; ++k) {
      // The lever arms give each direction's effective mass as well.
      Axis& axis = c.axes[k];
      axis.direction = Load(*directions[k]);
      axis.armA = Cross(rA, axis.direction);
      axis.turnA = Times(bodyA.inverseInertiaColumns, axis.armA);
      float m = bodyA.inverseMass + Sum3(axis.armA * axis.turnA);
      axis.armB = axis.turnB = Lanes{};
      if (bodyB) {
        axis.armB = Cross(rB, axis.direction);
        axis.turnB = Times(bodyB->inverseInertiaColumns, axis.armB);
        m += bodyB->inverseMass + Sum3(axis.armB * axis.turnB);
      }
      masses[k] = 1.0f / std::max(m, 1e-9f);
    }
    c.normalMass = masses[0];
    c.tangentMass1 = masses[1];
    c.tangentMass2 = masses[2];
    Lanes relative = velocityA + Cross(spinA, rA);
    if (bodyB) relative -= velocityB + Cross(spinB, rB);
    const float approach = Sum3(relative * c.axes[0].direction);
    // What stops an impact or a blast is no load to start the next step with.
    c.lasting = approach > -kLastingApproach && !jolted;
    if (c.depth < 0.0f) {
      c.bias = c.depth / dt;  // still apart: may close the gap this step, not more
    } else {
      const float bounceSpeed = approach < -kBounceThreshold ? -c.bounce * approach : 0.0f;
      const float pushOut =
          std::min(kContactStiffness / dt * std::max(c.depth - kSlop, 0.0f), kMaxPushOutSpeed);
      c.bias = bounceSpeed;
      c.pushOut = pushOut;
    }
  }
}

void BodySolver::GroupByIsland() {
  const size_t islands = bodies_.size() + 1;
  auto group = [&](size_t count, auto islandOf, std::vector<int>& start, std::vector<int>& order) {
    start.assign(islands, 0);
    for (size_t i = 0; i < count; ++i) ++start[static_cast<size_t>(islandOf(i)) + 1];
    for (size_t r = 1; r < islands; ++r) start[r] += start[r - 1];
    cursor_.assign(start.begin(), start.end());
    order.resize(count);
    for (size_t i = 0; i < count; ++i) {
      order[static_cast<size_t>(cursor_[static_cast<size_t>(islandOf(i))]++)] = static_cast<int>(i);
    }
  };
  group(
      contacts_.size(), [this](size_t i) { return Island(contacts_[i].a); }, contactStart_,
      contactOrder_);
  group(
      links_.size(), [this](size_t i) { return Island(links_[i].a); }, linkStart_, linkOrder_);
}

// Island by island, so that each stops iterating once a pass changes none of its
// impulses by more than a trifle: a warm-started heap at rest or a brick flying free
// is solved in a pass or two, and only an island being knocked about, or a ragdoll
// pulling at its joints, takes every pass.
void BodySolver::SolveVelocities() {
  for (size_t r = 0; r + 1 < contactStart_.size(); ++r) {
    const int c0 = contactStart_[r], c1 = contactStart_[r + 1];
    const int l0 = linkStart_[r], l1 = linkStart_[r + 1];
    if (c0 == c1 && l0 == l1) continue;
    for (int i = 0; i < world_.solverIterations; ++i) {
      float change = 0.0f;
      for (int k = l0; k < l1; ++k) {
        change = std::max(
            change, SolveLink(links_[static_cast<size_t>(linkOrder_[static_cast<size_t>(k)])]));
      }
      for (int k = c0; k < c1; ++k) {
        change = std::max(
            change,
            SolveContact(contacts_[static_cast<size_t>(contactOrder_[static_cast<size_t>(k)])]));
      }
      if (change < kSettledSpeed) break;
    }
  }
}

void BodySolver::SolvePushOut() {
  for (size_t r = 0; r + 1 < contactStart_.size(); ++r) {
    const int c0 = contactStart_[r], c1 = contactStart_[r + 1];
    for (int i = 0; i < world_.solverIterations && c0 < c1; ++i) {
      float change = 0.0f;
      for (int k = c0; k < c1; ++k) {
        change = std::max(
            change, PushOut(contacts_[static_cast<size_t>(contactOrder_[static_cast<size_t>(k)])]));
      }
      if (change < kSettledSpeed) break;
    }
  }
}

// A pair's contacts follow each other, so the pair is looked up once for all of them.
void BodySolver::WarmStart() {
  ContactCache::Pair pair;
  const ContactCache::Key* pairKey = nullptr;
  for (Contact& c : contacts_) {
    if (!pairKey || c.key != *pairKey) {
      pair = cache_.Look(c.key);
      pairKey = &c.key;
    }
    const ContactCache::Impulse last = ContactCache::Find(pair, c.localA);
    if (last.normal <= 0.0f) continue;
    c.normalImpulse = last.normal;
    c.tangentImpulse1 = glm::dot(last.friction, c.tangent1);
    c.tangentImpulse2 = glm::dot(last.friction, c.tangent2);
    const float limit = c.friction * c.normalImpulse;
    c.tangentImpulse1 = std::clamp(c.tangentImpulse1, -limit, limit);
    c.tangentImpulse2 = std::clamp(c.tangentImpulse2, -limit, limit);
    ApplyImpulse(c.a, c.b, c.rA, c.rB,
                 c.normal * c.normalImpulse + c.tangent1 * c.tangentImpulse1 +
                     c.tangent2 * c.tangentImpulse2);
  }
}

void BodySolver::StoreImpulses() {
  cache_.Begin();
  for (const Contact& c : contacts_) {
    if (c.normalImpulse <= 0.0f || !c.lasting) continue;
    cache_.Store(
        c.key, c.localA,
        {c.normalImpulse, c.tangent1 * c.tangentImpulse1 + c.tangent2 * c.tangentImpulse2});
  }
  cache_.Swap();
}

void BodySolver::Settle(float dt) {
  islandRest_.assign(bodies_.size(), kTimeToSleep);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Body& b = bodies_[i];
    if (b.asleep) continue;
    const bool still = MotionEnergy(b) < 0.5f * kRestSpeed * kRestSpeed;
    b.body->restTime_ = still ? b.body->restTime_ + dt : 0.0f;
    float& rest = islandRest_[static_cast<size_t>(Island(static_cast<int>(i)))];
    rest = std::min(rest, b.body->restTime_);
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Body& b = bodies_[i];
    if (b.asleep || islandRest_[static_cast<size_t>(Island(static_cast<int>(i)))] < kTimeToSleep) {
      continue;
    }
    b.velocity = b.spin = glm::vec3(0.0f);
    b.body->sleeping_ = true;
  }
}

float BodySolver::MotionEnergy(const Body& b) {
  const glm::vec3 spin = glm::conjugate(b.rotation) * b.spin;  // about the body's own axes
  const glm::vec3 inertiaPerMass = b.inverseMass / b.inverseInertiaLocal;
  return 0.5f * (glm::dot(b.velocity, b.velocity) + glm::dot(spin * spin, inertiaPerMass));
}

float BodySolver::LighterOf(int a, int b) const {
  const float inverseMass = bodies_[static_cast<size_t>(a)].inverseMass;
  return b >= 0 ? std::max(inverseMass, bodies_[static_cast<size_t>(b)].inverseMass) : inverseMass;
}

float BodySolver::EffectiveMass(int a, int b, const glm::vec3& rA, const glm::vec3& rB,
                                const glm::vec3& direction) const {
  const Body& bodyA = bodies_[static_cast<size_t>(a)];
  const glm::vec3 turnA = glm::cross(rA, direction);
  float k = bodyA.inverseMass + glm::dot(turnA, bodyA.inverseInertia * turnA);
  if (b >= 0) {
    const Body& bodyB = bodies_[static_cast<size_t>(b)];
    const glm::vec3 turnB = glm::cross(rB, direction);
    k += bodyB.inverseMass + glm::dot(turnB, bodyB.inverseInertia * turnB);
  }
  return std::max(k, 1e-9f);
}

glm::mat3 BodySolver::PointMass(int a, int b, const glm::vec3& rA, const glm::vec3& rB) const {
  const Body& bodyA = bodies_[static_cast<size_t>(a)];
  glm::mat3 k = glm::mat3(bodyA.inverseMass) - SkewAround(rA, bodyA.inverseInertia);
  if (b >= 0) {
    const Body& bodyB = bodies_[static_cast<size_t>(b)];
    k += glm::mat3(bodyB.inverseMass) - SkewAround(rB, bodyB.inverseInertia);
  }
  return k;
}

glm::vec3 BodySolver::RelativeVelocity(int a, int b, const glm::vec3& rA,
                                       const glm::vec3& rB) const {
  const Body& bodyA = bodies_[static_cast<size_t>(a)];
  glm::vec3 v = bodyA.velocity + glm::cross(bodyA.spin, rA);
  if (b >= 0) {
    const Body& bodyB = bodies_[static_cast<size_t>(b)];
    v -= bodyB.velocity + glm::cross(bodyB.spin, rB);
  }
  return v;
}

void BodySolver::ApplyImpulse(int a, int b, const glm::vec3& rA, const glm::vec3& rB,
                              const glm::vec3& impulse) {
  const Lanes push = Load(impulse);
  Body& bodyA = bodies_[static_cast<size_t>(a)];
  Store(Load(bodyA.velocity) + push * bodyA.inverseMass, bodyA.velocity);
  Store(Load(bodyA.spin) + Times(bodyA.inverseInertiaColumns, Cross(Load(rA), push)), bodyA.spin);
  if (b >= 0) {
    Body& bodyB = bodies_[static_cast<size_t>(b)];
    Store(Load(bodyB.velocity) - push * bodyB.inverseMass, bodyB.velocity);
    Store(Load(bodyB.spin) - Times(bodyB.inverseInertiaColumns, Cross(Load(rB), push)), bodyB.spin);
  }
}

// Penetration is undone by a velocity of its own that moves the bodies this step and
// is then forgotten, so pushing bricks apart never makes them jump.
float BodySolver::PushOut(Contact& c) {
  if (c.pushOut <= 0.0f && c.pushImpulse <= 0.0f) return 0.0f;
  const Axis& axis = c.axes[0];
  Body& bodyA = bodies_[static_cast<size_t>(c.a)];
  Body* bodyB = c.b >= 0 ? &bodies_[static_cast<size_t>(c.b)] : nullptr;
  Lanes vA = Load(bodyA.pushVelocity), wA = Load(bodyA.pushSpin);
  Lanes relative = vA * axis.direction + wA * axis.armA;
  Lanes vB{}, wB{};
  if (bodyB) {
    vB = Load(bodyB->pushVelocity);
    wB = Load(bodyB->pushSpin);
    relative -= vB * axis.direction + wB * axis.armB;
  }
  const float total = std::max(c.pushImpulse + c.normalMass * (c.pushOut - Sum3(relative)), 0.0f);
  const float delta = total - c.pushImpulse;
  c.pushImpulse = total;
  Store(vA + axis.direction * (delta * bodyA.inverseMass), bodyA.pushVelocity);
  Store(wA + axis.turnA * delta, bodyA.pushSpin);
  if (bodyB) {
    Store(vB - axis.direction * (delta * bodyB->inverseMass), bodyB->pushVelocity);
    Store(wB - axis.turnB * delta, bodyB->pushSpin);
  }
  return std::abs(delta) * c.lighter;
}

// Along the contact's normal and its two tangents, with the lever arms worked out once
// for the step: each direction is a few products of vectors per body and one sum. The
// speeds are worked on in locals and written back once (the compiler cannot tell the
// contact's numbers from the bodies'), and a contact with a fixed collider has no second
// body at all, not a test for it in every direction.
namespace {

template <bool kTwoBodies, class ContactT, class BodyT>
float SolveContactOf(ContactT& c, BodyT& bodyA, BodyT& bodyB) {
  Lanes vA = Load(bodyA.velocity), wA = Load(bodyA.spin), vB{}, wB{};
  if constexpr (kTwoBodies) {
    vB = Load(bodyB.velocity);
    wB = Load(bodyB.spin);
  }
  const float massA = bodyA.inverseMass;
  const float massB = kTwoBodies ? bodyB.inverseMass : 0.0f;
  auto speed = [&](int k) {
    const auto& axis = c.axes[k];
    Lanes v = vA * axis.direction + wA * axis.armA;
    if constexpr (kTwoBodies) v -= vB * axis.direction + wB * axis.armB;
    return Sum3(v);
  };
  auto push = [&](int k, float amount) {
    const auto& axis = c.axes[k];
    vA += axis.direction * (amount * massA);
    wA += axis.turnA * amount;
    if constexpr (kTwoBodies) {
      vB -= axis.direction * (amount * massB);
      wB -= axis.turnB * amount;
    }
  };
  const float normal = std::max(c.normalImpulse + c.normalMass * (c.bias - speed(0)), 0.0f);
  float change = std::abs(normal - c.normalImpulse);
  push(0, normal - c.normalImpulse);
  c.normalImpulse = normal;

  const float limit = c.friction * normal;
  auto rub = [&](int k, float mass, float& accumulated) {
    const float next = std::clamp(accumulated - mass * speed(k), -limit, limit);
    change = std::max(change, std::abs(next - accumulated));
    push(k, next - accumulated);
    accumulated = next;
  };
  // A contact that pushes nothing (still apart, or coming away) rubs nothing either.
  if (limit > 0.0f || c.tangentImpulse1 != 0.0f || c.tangentImpulse2 != 0.0f) {
    rub(1, c.tangentMass1, c.tangentImpulse1);
    rub(2, c.tangentMass2, c.tangentImpulse2);
  }
  Store(vA, bodyA.velocity);
  Store(wA, bodyA.spin);
  if constexpr (kTwoBodies) {
    Store(vB, bodyB.velocity);
    Store(wB, bodyB.spin);
  }
  return change * c.lighter;
}

}  // namespace

float BodySolver::SolveContact(Contact& c) {
  Body& bodyA = bodies_[static_cast<size_t>(c.a)];
  if (c.b < 0) return SolveContactOf<false>(c, bodyA, bodyA);
  return SolveContactOf<true>(c, bodyA, bodies_[static_cast<size_t>(c.b)]);
}

glm::vec3 BodySolver::LinkEndA(const Link& link, glm::vec3& rA) const {
  const Body& body = bodies_[static_cast<size_t>(link.a)];
  rA = body.rotation * link.localA;
  return body.com + rA;
}

glm::vec3 BodySolver::LinkEndB(const Link& link, glm::vec3& rB) const {
  if (link.b < 0) {
    rB = glm::vec3(0.0f);
    return link.localB;
  }
  const Body& body = bodies_[static_cast<size_t>(link.b)];
  rB = body.rotation * link.localB;
  return body.com + rB;
}

// The ends, their lever arms and the link's stiffness against them hold for the whole
// velocity solve (poses only change when the bodies move at its end).
void BodySolver::PrepareLink(Link& link, float dt) {
  link.active = false;
  if (bodies_[static_cast<size_t>(link.a)].asleep) return;
  const glm::vec3 error = LinkEndA(link, link.rA) - LinkEndB(link, link.rB);
  if (link.maxDistance <= 0.0f) {
    const glm::mat3 k = PointMass(link.a, link.b, link.rA, link.rB);
    if (std::abs(glm::determinant(k)) < 1e-12f) return;
    link.inverseMass = glm::inverse(k);
    link.bias = error * (kLinkStiffness / dt);
    link.active = true;
    PrepareBall(link);
    PrepareLinkFriction(link, dt);
    return;
  }
  const float length = glm::length(error);
  if (length <= link.maxDistance) return;
  link.direction = error / length;
  link.directionMass = EffectiveMass(link.a, link.b, link.rA, link.rB, link.direction);
  link.stretchBias = (length - link.maxDistance) * (kLinkStiffness / dt);
  link.active = true;
}

void BodySolver::PrepareBall(Link& link) {
  BallRows& ball = link.ball;
  const Body& bodyA = bodies_[static_cast<size_t>(link.a)];
  const glm::mat3 speedA = glm::transpose(Skew(link.rA));  // w x r
  const glm::mat3 turnA = bodyA.inverseInertia * Skew(link.rA);
  glm::mat3 speedB(0.0f), turnB(0.0f);
  if (link.b >= 0) {
    const Body& bodyB = bodies_[static_cast<size_t>(link.b)];
    speedB = glm::transpose(Skew(link.rB));
    turnB = bodyB.inverseInertia * Skew(link.rB);
  }
  for (int i = 0; i < 3; ++i) {
    ball.inverseMass[i] = Load(link.inverseMass[i]);
    ball.speedA[i] = Load(speedA[i]);
    ball.turnA[i] = Load(turnA[i]);
    ball.speedB[i] = Load(speedB[i]);
    ball.turnB[i] = Load(turnB[i]);
  }
  ball.bias = Load(link.bias);
  ball.lighter = LighterOf(link.a, link.b);
}

void BodySolver::PrepareLinkFriction(Link& link, float dt) {
  link.frictionLimit = std::max(link.joint->friction, 0.0f) * dt;
  if (link.frictionLimit <= 0.0f) return;
  glm::mat3 k = bodies_[static_cast<size_t>(link.a)].inverseInertia;
  if (link.b >= 0) k += bodies_[static_cast<size_t>(link.b)].inverseInertia;
  link.turnMass = glm::inverse(k);
}

float BodySolver::SolveLink(Link& link) {
  if (!link.active) return 0.0f;
  if (link.maxDistance <= 0.0f) return SolveBall(link);
  const glm::vec3 drift = RelativeVelocity(link.a, link.b, link.rA, link.rB);
  const glm::vec3& n = link.direction;
  const float delta = -(glm::dot(drift, n) + link.stretchBias) / link.directionMass;
  const float total = std::min(link.ropeImpulse + delta, 0.0f);  // a rope only pulls
  const float change = total - link.ropeImpulse;
  ApplyImpulse(link.a, link.b, link.rA, link.rB, n * change);
  link.ropeImpulse = total;
  return std::abs(change) * LighterOf(link.a, link.b);
}

// The impulse that stops the two ends drifting apart (and closes a part of their gap),
// with the matrices PrepareBall worked out for the step.
float BodySolver::SolveBall(Link& link) {
  const BallRows& ball = link.ball;
  Body& bodyA = bodies_[static_cast<size_t>(link.a)];
  Body* bodyB = link.b >= 0 ? &bodies_[static_cast<size_t>(link.b)] : nullptr;
  Lanes vA = Load(bodyA.velocity), wA = Load(bodyA.spin), vB{}, wB{};
  if (bodyB) {
    vB = Load(bodyB->velocity);
    wB = Load(bodyB->spin);
  }
  const Lanes drift = (vA + Times(ball.speedA, wA)) - (vB + Times(ball.speedB, wB));
  const Lanes impulse = Times(ball.inverseMass, -drift - ball.bias);
  Store(vA + impulse * bodyA.inverseMass, bodyA.velocity);
  Store(wA + Times(ball.turnA, impulse), bodyA.spin);
  if (bodyB) {
    Store(vB - impulse * bodyB->inverseMass, bodyB->velocity);
    Store(wB - Times(ball.turnB, impulse), bodyB->spin);
  }
  return std::sqrt(Sum3(impulse * impulse)) * ball.lighter;
}

// A ball joint's friction stops the turn of A against B as far as its limit allows: the
// angular impulse that would stop it, cut back to the limit. Given once a step, before
// the velocity passes, joint by joint down the chain: a flying figure's passes cost no
// more, and a twist or wobble nothing drives still dies out in a few steps.
void BodySolver::SolveLinkFriction(Link& link) {
  if (!link.active || link.frictionLimit <= 0.0f) return;
  Body& bodyA = bodies_[static_cast<size_t>(link.a)];
  Body* bodyB = link.b >= 0 ? &bodies_[static_cast<size_t>(link.b)] : nullptr;
  const glm::vec3 turn = bodyA.spin - (bodyB ? bodyB->spin : glm::vec3(0.0f));
  glm::vec3 impulse = -(link.turnMass * turn);
  const float size = glm::length(impulse);
  if (size > link.frictionLimit) impulse *= link.frictionLimit / size;
  bodyA.spin += bodyA.inverseInertia * impulse;
  if (bodyB) bodyB->spin -= bodyB->inverseInertia * impulse;
}

// The ball joint's mass matrix is worked out on the first of the passes and kept for the
// others: the bodies turn by a trifle between them, and the inverse is most of a pass.
void BodySolver::CorrectLink(Link& link, bool first) {
  if (bodies_[static_cast<size_t>(link.a)].asleep) return;
  glm::vec3 rA;
  glm::vec3 rB;
  const glm::vec3 error = LinkEndA(link, rA) - LinkEndB(link, rB);
  glm::vec3 push;
  if (link.maxDistance <= 0.0f) {
    if (first) {
      const glm::mat3 k = PointMass(link.a, link.b, rA, rB);
      link.correctable = std::abs(glm::determinant(k)) >= 1e-12f;
      if (link.correctable) link.inverseMass = glm::inverse(k);
    }
    if (!link.correctable) return;
    push = link.inverseMass * (-error * kLinkCorrection);
  } else {
    const float length = glm::length(error);
    if (length <= link.maxDistance) return;
    const glm::vec3 n = error / length;
    push = n * (-(length - link.maxDistance) * kLinkCorrection /
                EffectiveMass(link.a, link.b, rA, rB, n));
  }
  Body& bodyA = bodies_[static_cast<size_t>(link.a)];
  bodyA.com += push * bodyA.inverseMass;
  bodyA.rotation = Turn(bodyA.rotation, bodyA.inverseInertia * glm::cross(rA, push));
  if (link.b >= 0) {
    Body& bodyB = bodies_[static_cast<size_t>(link.b)];
    bodyB.com -= push * bodyB.inverseMass;
    bodyB.rotation = Turn(bodyB.rotation, -(bodyB.inverseInertia * glm::cross(rB, push)));
  }
}

void BodySolver::Integrate(float dt) {
  for (Body& b : bodies_) {
    if (b.asleep) continue;
    const float limit = std::max(b.body->maxAngularVelocity, 0.0f);
    const float spin = glm::length(b.spin);
    if (spin > limit) b.spin *= limit / spin;
    b.com += (b.velocity + b.pushVelocity) * dt;
    b.rotation = Turn(b.rotation, (b.spin + b.pushSpin) * dt);
  }
}

void BodySolver::WriteBack() {
  // Bodies are in creation order, so a parent bone is placed before its children.
  for (const Body& b : bodies_) {
    if (b.asleep) continue;
    b.body->movedByStep_ = true;
    b.body->velocity = b.velocity;
    b.body->angularVelocity = b.spin;
    b.transform->SetWorldPose(b.com - b.rotation * b.comOffset, b.rotation);
  }
}

}  // namespace ml
