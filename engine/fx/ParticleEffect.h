#pragma once
// A particle effect: sparks, dust, splashes, speed lines. Emits from a shape at its
// object, by bursts and by a rate over time, and the ParticleSystem stage moves
// the particles each frame. The renderer draws each particle as a quad of its
// size and colour, facing the camera (or lying flat, for ground effects).
//
// Shapes emit along the object's local +y: a sphere outward from its volume, a
// cone within `shapeAngle` of +y from a disc of `shapeRadius`, a box from its
// volume straight up.
#include <array>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

namespace ml {

enum class EmitShape { Sphere, Cone, Box };
enum class SimulationSpace { World, Local };
enum class ParticleFacing { Camera, Ground };

template <>
struct EnumNames<EmitShape> {
  static constexpr std::array names{"sphere", "cone", "box"};
};
template <>
struct EnumNames<SimulationSpace> {
  static constexpr std::array names{"world", "local"};
};
template <>
struct EnumNames<ParticleFacing> {
  static constexpr std::array names{"camera", "ground"};
};

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  static void Reflect(TypeBuilder<ParticleBurst>& t);
};

struct Particle {
  glm::vec3 position;  // in the effect's simulation space
  glm::vec3 velocity;
  glm::vec4 color;  // current colour, rgba
  float size;       // current edge length of the quad
  float age;
  float lifetime;
  float startSize;
  glm::vec4 startColor;
};

class ParticleEffect final : public Component {
 public:
  bool playOnAwake = true;  // plays every time its object becomes active
  bool looping = false;
  float duration = 1.0f;  // seconds of one emission cycle
  std::vector<ParticleBurst> bursts;
  float rateOverTime = 0.0f;            // particles per second while emitting
  glm::vec2 startLifetime{0.5f, 1.0f};  // [min, max] seconds, drawn per particle
  glm::vec2 startSpeed{1.0f, 3.0f};
  glm::vec2 startSize{0.1f, 0.2f};
  glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
  // A second colour: each particle starts at a random mix of the two.
  glm::vec4 startColorAlt{1.0f, 1.0f, 1.0f, 1.0f};
  float gravityModifier = 0.0f;  // 1 falls at 9.81 units/s²
  float drag = 0.0f;             // share of velocity lost per second
  EmitShape shape = EmitShape::Cone;
  float shapeRadius = 0.1f;
  float shapeAngle = 25.0f;  // cone half angle in degrees
  glm::vec3 shapeBox{1.0f, 0.0f, 1.0f};
  glm::vec3 velocity{0.0f, 0.0f, 0.0f};                  // added to every particle's own motion
  glm::vec2 sizeOverLife{1.0f, 1.0f};                    // size multiplier at birth and at death
  glm::vec4 colorOverLifeStart{1.0f, 1.0f, 1.0f, 1.0f};  // colour multiplier at birth
  glm::vec4 colorOverLifeEnd{1.0f, 1.0f, 1.0f, 0.0f};    // and at death (fades out)
  int maxParticles = 64;
  static constexpr int kLargestPool = 100000;
  SimulationSpace simulationSpace = SimulationSpace::World;
  ParticleFacing facing = ParticleFacing::Camera;
  bool additive = false;  // glowing (added) instead of blended quads
  // Destroys the effect's object once it has played and every particle is gone.
  bool destroyWhenDone = false;

  static void Reflect(TypeBuilder<ParticleEffect>& t);

  // Starts emitting from the start of a cycle; does nothing while already emitting.
  void Play();
  // Stops emitting; particles already out live their lives.
  void Stop();
  // Removes every particle at once.
  void Clear();
  // Makes room for `maxParticles` now (while its scene loads), before it ever plays.
  void ReserveParticles();
  // Emits `count` particles now, outside the bursts and the rate.
  void Emit(int count);
  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  float cycleTime() const { return cycleTime_; }

  std::span<const Particle> particles() const { return particles_; }
  // Maps simulation space to world space (identity for world simulation).
  glm::mat4 simulationToWorld() const;

  // Advances the effect by `dt` seconds (the ParticleSystem stage calls it).
  void Simulate(float dt);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void EmitOne();
  void EmitDue(float from, float to);
  void UpdateParticles(float dt);
  void DestroyWhenDone();
  void ApplyLife(Particle& p) const;

  std::vector<Particle> particles_;
  Random random_;
  float cycleTime_ = 0.0f;
  float rateCarry_ = 0.0f;
  bool emitting_ = false;
  bool played_ = false;
  bool destroyRequested_ = false;
};

}  // namespace ml
