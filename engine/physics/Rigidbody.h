#pragma once
// A body moved by the physics world in its fixed steps. A kinematic body is not
// moved: it follows its transform (the animation or the game moves it) and blocks
// other bodies like a static collider, until it is released (isKinematic = false).
// The body collides through the first enabled solid collider on its own object.
// A body that has rested for a while falls asleep and costs next to nothing until
// something wakes it: a push, a body that runs into it or into what it touches, a
// collider that moves or vanishes where it lies, or a new velocity set on it. A
// body released from kinematic starts awake.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace ml {

template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
class Collider;

enum class ForceMode {
  Force,           // a force over one step: mass matters
  Impulse,         // an instant push: mass matters
  VelocityChange,  // an instant change of velocity: mass ignored
  Acceleration,    // an acceleration for one step: mass ignored
};

template <>
struct EnumNames<ForceMode> {
  static constexpr std::array names{"Force", "Impulse", "VelocityChange", "Acceleration"};
};

class Rigidbody final : public Component {
 public:
  Rigidbody();

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};  // radians per second about world axes
  float maxAngularVelocity = 7.0f;

  // Pushes take effect at the next fixed step; a kinematic body ignores them.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // A push away from `center` that falls off linearly to nothing at `radius`,
  // measured to the nearest point of the body's collider and applied there, so an
  // off-centre blast also spins the body. The direction is taken from a centre
  // lowered by `upwardsModifier`, which lifts what it throws.
  void AddExplosionForce(float force, const glm::vec3& center, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const { return sleeping_; }
  void WakeUp();
  // Puts a simulated body to sleep at once, at rest; it wakes as any sleeper does.
  void Sleep();

  // The point the body turns about: the centre of its collider, else its position.
  glm::vec3 worldCenterOfMass() const;
  // The first enabled solid collider on the body's own object.
  Collider* SolidCollider() const;
  uint64_t serial() const { return serial_; }

  static void Reflect(TypeBuilder<Rigidbody>& t);

 protected:
  void OnCreate() override;
  // A body switched back on, perhaps somewhere else, starts awake.
  void OnActivate() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class BodySolver;
  glm::vec3 ToImpulse(const glm::vec3& amount, ForceMode mode) const;

  uint64_t serial_;
  glm::vec3 pendingImpulse_{0.0f};
  glm::vec3 pendingAngularImpulse_{0.0f};
  int state_ = -1;  // its slot in the solver during a step, -1 when not simulated
  bool sleeping_ = false;
  float restTime_ = 0.0f;     // how long it has been nearly still
  bool movedByStep_ = false;  // the last step moved it, so its collider's move is no news
};

}  // namespace ml
