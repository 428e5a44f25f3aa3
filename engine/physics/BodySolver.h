#pragma once
// One fixed step of the bodies: forces and gravity, contacts with fixed colliders and
// between bodies, joints, then the new poses written back to the transforms. Contacts
// and joints are solved with sequential impulses; joints are then pulled together
// once more by position so that a falling ragdoll stays in one piece. Each contact
// starts from the impulse it had the step before. Bodies that touch or are joined
// form an island, solved on its own until a pass changes next to nothing, which
// sleeps when all of it has rested for a while and wakes all at once. Bodies joined
// into one chain (a ragdoll's bones) do not collide with each other; friction in their
// ball joints stops the turns (a bone's twist about its length) nothing else would.
#include <utility>
#include <vector>

#include "engine/physics/ContactCache.h"
#include "engine/physics/ContactPoints.h"
#include "engine/physics/Geometry.h"

namespace ml {

class PhysicsWorld;
class Rigidbody;
class DistanceJoint;
class Transform;

class BodySolver {
 public:
  explicit BodySolver(PhysicsWorld& world) : world_(world) {}
  void Step(float dt);
  // Makes room for a level of this many bodies, colliders and joints (while it loads),
  // so that its steps, a wall break's included, allocate nothing.
  void Reserve(size_t bodies, size_t colliders, size_t joints);

 private:
  // A vector of three floats and a zero, one vector register (SSE2 on the desktop; the
  // compiler writes it out float by float where there are no vector instructions): a
  // contact's pass is a handful of products of these.
  using Lanes = float __attribute__((vector_size(16)));
  struct Axis {
    Lanes direction, armA, turnA, armB, turnB;
  };
  struct BallRows {
    Lanes inverseMass[3], speedA[3], turnA[3], speedB[3], turnB[3], bias;
    float lighter;  // the larger inverse mass of the two
  };
  struct Body {
    Rigidbody* body;
    Transform* transform;
    int entry;            // its collider in the world's snapshot, or -1
    glm::vec3 com;        // world centre of mass
    glm::quat rotation;   // world rotation
    glm::vec3 comOffset;  // the centre of mass from the object's origin, body frame once weighed
    glm::vec3 velocity;
    glm::vec3 spin;                    // angular velocity
    glm::vec3 pushVelocity, pushSpin;  // out of penetration, for this step only
    float inverseMass;
    glm::vec3 inverseInertiaLocal;
    glm::mat3 inverseInertia;        // world frame, fixed for the step
    Lanes inverseInertiaColumns[3];  // the same, for the contacts' vectors
    bool asleep;
    bool weighed;  // its inertia is worked out (a sleeper's only once it is touched)
    bool queried;  // its contacts have been gathered this step
    bool jolted;   // pushed by a force this step
  };
  struct Contact {
    // Left unset: AddContacts sets every field, and zeroing the whole record for each
    // contact of a heap was a tenth of setting it up.
    Contact() {}  // not "= default": a vector would zero the record then
    int a, b;     // b is -1 against a fixed collider
    glm::vec3 normal, rA, rB, tangent1, tangent2;
    float depth, friction, bounce;
    float normalMass, tangentMass1, tangentMass2, bias;
    float pushOut, pushImpulse;  // the speed that undoes the penetration, and its impulse
    float lighter;               // the larger inverse mass of the two
    float normalImpulse, tangentImpulse1, tangentImpulse2;
    ContactCache::Key key;
    bool lasting;      // a resting or sliding contact, not an impact: worth keeping
    glm::vec3 localA;  // the point in A's frame, to find it again next step
    // Per direction (normal, tangent1, tangent2): the direction, r x d for each body and
    // the turn a unit impulse along it gives each body (B's are zeros against a fixed
    // collider).
    Axis axes[3];
  };
  struct Link {
    DistanceJoint* joint;
    int a, b;          // b is -1 for a fixed end
    glm::vec3 localA;  // anchor from A's centre of mass, body frame
    glm::vec3 localB;  // the same for B, or B's anchor in world space when fixed
    float maxDistance;
    float ropeImpulse;
    // For the velocity solve of this step (PrepareLink).
    bool active = false;
    glm::vec3 rA{0.0f}, rB{0.0f};
    // A ball joint: the point's mass matrix, inverted (for the velocity passes, then
    // again for the pull together by position).
    glm::mat3 inverseMass{1.0f};
    bool correctable = false;
    glm::vec3 bias{0.0f};       // and the drift that closes its gap
    glm::vec3 direction{0.0f};  // a taut rope: along it, its mass and the speed that shortens it
    float directionMass = 1.0f, stretchBias = 0.0f;
    // A ball joint's friction: the mass against turning A against B, and the most
    // angular impulse friction gives this step.
    glm::mat3 turnMass{0.0f};
    float frictionLimit = 0.0f;
    // A ball joint's velocity passes, as columns of vectors of four: the inverted mass,
    // and for each body the matrix giving its end's speed from its spin (w x r) and the
    // one giving its turn from an impulse at the end (B's are zeros when fixed).
    BallRows ball{};
  };

  void GatherBodies(float dt);
  void Weigh(Body& b);
  void GatherLinks();
  void ConfigureAnchor(DistanceJoint& joint) const;
  static void Hold(DistanceJoint& joint);
  // Velocities at the start of the step: pushes, gravity and drag.
  void Launch(Body& b, float dt);
  void Rouse(int index, float dt);
  // Wakes sleepers where fixed or held colliders moved or vanished.
  void WakeAroundMoves(float dt);
  void WakeIn(const Aabb& area, float dt);
  // Gathers contacts for the awake bodies, waking the islands they touch, until no
  // island wakes any more.
  void GatherContacts(float dt);
  void GatherContactsOf(int a, float dt);
  // Turns the points found for the pair into contacts to solve.
  void AddContacts(int a, int b, uint64_t other, float friction, float bounce, float dt);
  // Union-find over bodies_ (islands, chains).
  static int Root(std::vector<int>& parents, int a);
  static void Unite(std::vector<int>& parents, int a, int b);
  int Island(int a) { return Root(island_, a); }
  void Join(int a, int b) { Unite(island_, a, b); }
  // Wakes every sleeper in an island with an awake body; true when one woke.
  bool RouseIslands(float dt);
  // Orders the contacts and links by island (contactOrder_ from contactStart_[r] to
  // contactStart_[r + 1] are island r's), so each island is solved on its own.
  void GroupByIsland();
  void SolveVelocities();
  void SolvePushOut();
  void WarmStart();
  void StoreImpulses();
  // Puts islands that have rested long enough to sleep.
  void Settle(float dt);

  // Each returns the largest change of speed it made (of the lighter body's centre).
  float SolveContact(Contact& c);
  float PushOut(Contact& c);
  void PrepareLink(Link& link, float dt);
  void PrepareLinkFriction(Link& link, float dt);
  void PrepareBall(Link& link);
  float SolveLink(Link& link);
  float SolveBall(Link& link);
  void SolveLinkFriction(Link& link);
  void CorrectLink(Link& link, bool first);
  void ApplyImpulse(int a, int b, const glm::vec3& rA, const glm::vec3& rB,
                    const glm::vec3& impulse);
  float LighterOf(int a, int b) const;  // the larger inverse mass of the two
  // Kinetic energy per unit of mass, of moving and of turning.
  static float MotionEnergy(const Body& b);
  float EffectiveMass(int a, int b, const glm::vec3& rA, const glm::vec3& rB,
                      const glm::vec3& direction) const;
  glm::mat3 PointMass(int a, int b, const glm::vec3& rA, const glm::vec3& rB) const;
  glm::vec3 RelativeVelocity(int a, int b, const glm::vec3& rA, const glm::vec3& rB) const;
  glm::vec3 LinkEndA(const Link& link, glm::vec3& rA) const;
  glm::vec3 LinkEndB(const Link& link, glm::vec3& rB) const;
  void Integrate(float dt);
  void WriteBack();

  PhysicsWorld& world_;
  std::vector<Body> bodies_;
  std::vector<Contact> contacts_;
  std::vector<Link> links_;
  std::vector<ContactPoint> points_;
  std::vector<int> candidates_;
  std::vector<int> island_;  // union-find parents over bodies_
  // The same over joints only: the bones of one ragdoll are one chain, and bodies of
  // one chain never collide with each other. Bones that touch in the pose they were
  // released in (a hand at the hip, the two legs) would otherwise push apart against
  // joints that pull them back together: a third of a wall break's contacts, solved for
  // nothing but a twitching figure.
  std::vector<int> chain_;
  std::vector<float> islandRest_;
  Aabb sleepers_;  // around every sleeper with a collider, while waking around moves
  std::vector<int> contactOrder_, contactStart_, linkOrder_, linkStart_, cursor_;
  ContactCache cache_;
};

}  // namespace ml
