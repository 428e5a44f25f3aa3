#pragma once
// Moves an upright capsule when the game asks (Move, from a per-frame step), slides
// it along solid colliders and stands it on them. Every collider it touches during a
// move, solid or trigger, is handed once to each ControllerContactListener on its
// object; only solid ones block. Colliders on the character's own object and below
// it are not touched, nor are disabled ones or ones on inactive objects. Bodies the
// physics moves (flying bricks, a knocked-out ragdoll) are passed through unless
// collideWithBodies is set; held (kinematic) bodies block like any collider.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/PhysicsWorld.h"

namespace ml {

class CharacterController final : public Component {
 public:
  glm::vec3 center{0.0f};    // in the object's local space
  float radius = 0.5f;       // scaled by the larger of the object's x and z scale
  float height = 2.0f;       // end to end, scaled by the object's y scale
  float skinWidth = 0.02f;   // a collider this close counts as touched
  float slopeLimit = 45.0f;  // degrees; steeper surfaces are walls, not ground
  int collisionMask = -1;    // bit n: colliders on layer n are touched
  bool collideWithBodies = false;

  // Moves by `delta` in world space. Does nothing while disabled or inactive, and
  // nothing when called again from inside one of its own contact reports.
  void Move(const glm::vec3& delta);
  // Whether the last move ended standing on solid ground.
  bool isGrounded() const { return isGrounded_; }

  static void Reflect(TypeBuilder<CharacterController>& t);

 protected:
  // Room for what a move meets, made while the level loads.
  void OnCreate() override {
    hits_.reserve(kRoom);
    candidates_.reserve(kRoom);
    near_.reserve(kRoom);
    listeners_.reserve(kListenerRoom);
  }

 private:
  static constexpr size_t kRoom = 128;
  static constexpr size_t kListenerRoom = 16;
  struct Capsule {
    glm::vec3 offset;  // from the object's position to the capsule's centre
    float halfSegment;
    float radius;
  };
  Capsule WorldCapsule() const;
  bool Touches(const Collider& collider) const;
  // The colliders a move may meet, gathered once for all its sub-steps: those whose
  // bounds meet `reach_`, the capsule's bounds from where it starts to where it is sent,
  // with room for its pushes.
  void Gather(PhysicsWorld& world, const Capsule& capsule, const glm::vec3& from,
              const glm::vec3& delta);
  // Those of them whose bounds meet `bounds` into `near_`: the same, in the same order,
  // as asking the world; asked anew when the capsule was pushed beyond `reach_`.
  void Near(PhysicsWorld& world, const Aabb& bounds);
  // Pushes the capsule out of solid colliders; returns whether it moved.
  bool Resolve(PhysicsWorld& world, const Capsule& capsule, glm::vec3& position);
  void Record(const PhysicsWorld::Entry& entry, const SurfaceHit& hit);
  void Dispatch();
  // Hands the hit to the listeners among the object's components from place `from` on,
  // until one switches the collider off.
  void Offer(const ControllerHit& hit, size_t from) const;
  // Brings `listeners_` up to the object's components.
  void KnowListeners();

  std::vector<ControllerHit> hits_;
  // The listeners among the object's components and their places in its list, kept while
  // the object's layout change count (which counts components added and taken away)
  // reads the same.
  struct Listener {
    size_t place;
    Component* component;
    ControllerContactListener* listener;
  };
  std::vector<Listener> listeners_;
  uint32_t listenersOf_ = 0;
  bool listenersKnown_ = false;
  std::vector<int> candidates_;  // what the move may meet, in the world's order
  std::vector<int> near_;        // what the capsule's bounds meet now
  Aabb reach_;
  bool gathered_ = false;  // whether `candidates_` holds what meets `reach_`
  bool isGrounded_ = false;
  bool busy_ = false;
};

}  // namespace ml
