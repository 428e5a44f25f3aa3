/*
 * Emits particles from a shape, moves and ages them, and drops them when their life ends. Simulate
 * drives each step: UpdateParticles moves those already out, EmitDue adds what the bursts and the
 * rate owe for the time passed, and DestroyWhenDone may then ask the scene to remove the object.
 * Emission goes through Emit, which stops at maxParticles, and then EmitOne. Play starts a cycle;
 * deactivation clears the particles and ends emission.
 */
#include "engine/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/fx/RenderList.h"

namespace ml {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kShortestCycle = 0.01f;

// Sorts the two ends first, so a range authored as {3, 1} draws from 1 to 3.
float Draw(Random& random, const glm::vec2& range) {
  return random.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

// An even height and an even angle around the axis give directions spread evenly over the sphere.
// A height of 0.6 leaves a ring of radius 0.8. The max keeps rounding from passing a negative
// number to sqrt.
glm::vec3 RandomDirection(Random& random) {
  const float z = random.Range(-1.0f, 1.0f);
  const float a = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}
}  // namespace

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleEffect::Reflect(TypeBuilder<ParticleEffect>& t) {
  t.Field("playOnAwake", &ParticleEffect::playOnAwake)
      .Field("looping", &ParticleEffect::looping)
      .Field("duration", &ParticleEffect::duration)
      .Field("bursts", &ParticleEffect::bursts)
      .Field("rateOverTime", &ParticleEffect::rateOverTime)
      .Field("startLifetime", &ParticleEffect::startLifetime)
      .Field("startSpeed", &ParticleEffect::startSpeed)
      .Field("startSize", &ParticleEffect::startSize)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("startColorAlt", &ParticleEffect::startColorAlt)
      .Field("gravityModifier", &ParticleEffect::gravityModifier)
      .Field("drag", &ParticleEffect::drag)
      .Field("shape", &ParticleEffect::shape)
      .Field("shapeRadius", &ParticleEffect::shapeRadius)
      .Field("shapeAngle", &ParticleEffect::shapeAngle)
      .Field("shapeBox", &ParticleEffect::shapeBox)
      .Field("velocity", &ParticleEffect::velocity)
      .Field("sizeOverLife", &ParticleEffect::sizeOverLife)
      .Field("colorOverLifeStart", &ParticleEffect::colorOverLifeStart)
      .Field("colorOverLifeEnd", &ParticleEffect::colorOverLifeEnd)
      .Field("maxParticles", &ParticleEffect::maxParticles)
      .Field("simulationSpace", &ParticleEffect::simulationSpace)
      .Field("facing", &ParticleEffect::facing)
      .Field("additive", &ParticleEffect::additive)
      .Field("destroyWhenDone", &ParticleEffect::destroyWhenDone)
      .Method("Play", &ParticleEffect::Play)
      .Method("Stop", &ParticleEffect::Stop)
      .Method("Clear", &ParticleEffect::Clear);
}

void ParticleEffect::OnCreate() {
  // The pool is reserved up front: a slip of a few zeros in a file must not ask for
  // gigabytes (and stop the game) before anything is shown.
  if (maxParticles < 0 || maxParticles > kLargestPool) {
    const int held = std::clamp(maxParticles, 0, kLargestPool);
    LogWarning(sceneObject().name() + ": maxParticles " + std::to_string(maxParticles) +
               " is outside 0.." + std::to_string(kLargestPool) + "; using " +
               std::to_string(held));
    maxParticles = held;
  }
  particles_.reserve(static_cast<size_t>(maxParticles));
}

void ParticleEffect::OnActivate() {
  if (auto* list = SceneManager::Get().Join<RenderList>(*this)) list->Add(*this);
  if (playOnAwake) Play();
}

void ParticleEffect::OnDeactivate() {
  if (RenderList* list = RenderList::Find()) list->Remove(*this);
  // A hidden effect shows nothing; when it comes back it starts over.
  Clear();
  // Without this, Play would return early on the next activation and the cycle would not start
  // over.
  emitting_ = false;
}

void ParticleEffect::Play() {
  if (emitting_) return;
  // Each start takes a number from the scene's source, so the order in which effects start decides
  // which seed each gets.
  random_.Seed(SceneManager::Get().random().NextU32());
  emitting_ = true;
  played_ = true;
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
}

void ParticleEffect::Stop() {
  emitting_ = false;
}

void ParticleEffect::ReserveParticles() {
  // Clamped here too, so the call does not rely on OnCreate having run. A reserve never shrinks
  // the pool.
  particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, kLargestPool)));
}

void ParticleEffect::Clear() {
  particles_.clear();
}

void ParticleEffect::Emit(int count) {
  if (static_cast<size_t>(maxParticles) > particles_.capacity()) {
    particles_.reserve(static_cast<size_t>(maxParticles));  // raised in code after creation
  }
  // Particles over the limit are dropped, not postponed: with 60 alive and a limit of 64, Emit(10)
  // adds 4.
  for (int i = 0; i < count && particles_.size() < static_cast<size_t>(maxParticles); ++i) {
    EmitOne();
  }
}

void ParticleEffect::EmitOne() {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  switch (shape) {
    case EmitShape::Sphere:
      direction = RandomDirection(random_);
      // Volume grows with the cube of the radius, so the cube root fills the ball evenly; a draw
      // of 0.125 lands at half the radius.
      position = direction * shapeRadius * std::cbrt(random_.Value());
      break;
    case EmitShape::Cone: {
      // Area grows with the square of the radius, so the square root fills the disc evenly; a draw
      // of 0.25 lands at half the radius.
      const float r = shapeRadius * std::sqrt(random_.Value());
      const float a = random_.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
      position = {r * std::cos(a), 0.0f, r * std::sin(a)};
      // Even over the cap of directions within the half angle.
      const float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));
      const float c = random_.Range(cosMax, 1.0f);
      const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
      const float b = random_.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
      direction = {s * std::cos(b), c, s * std::sin(b)};
      break;
    }
    case EmitShape::Box:
      position = {random_.Range(-0.5f, 0.5f) * shapeBox.x, random_.Range(-0.5f, 0.5f) * shapeBox.y,
                  random_.Range(-0.5f, 0.5f) * shapeBox.z};
      break;
  }
  // Age starts at zero, so ApplyLife below sets the size and colour at birth.
  Particle p{};
  // The floor keeps ApplyLife from dividing by zero.
  p.lifetime = std::max(Draw(random_, startLifetime), 1e-4f);
  const float speed = Draw(random_, startSpeed);
  p.startSize = Draw(random_, startSize);
  p.startColor = glm::mix(startColor, startColorAlt, random_.Value());
  // World particles take the object's pose at birth and do not follow it later; local ones are
  // placed by simulationToWorld() when drawn.
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform().TransformPoint(position);
    p.velocity = transform().TransformDirection(direction) * speed;
  } else {
    p.position = position;
    p.velocity = direction * speed;
  }
  ApplyLife(p);
  particles_.push_back(p);
}

void ParticleEffect::ApplyLife(Particle& p) const {
  const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  p.size = p.startSize * std::lerp(sizeOverLife.x, sizeOverLife.y, f);
  p.color = p.startColor * glm::mix(colorOverLifeStart, colorOverLifeEnd, f);
}

void ParticleEffect::Simulate(float dt) {
  dt = std::max(dt, 0.0f);
  // Runs before emission, so new particles end this step at age 0, where they were born.
  UpdateParticles(dt);
  if (emitting_) {
    const float cycle = std::max(duration, kShortestCycle);
    float to = cycleTime_ + dt;
    if (to < cycle) {
      EmitDue(cycleTime_, to);
      cycleTime_ = to;
    } else if (looping) {
      // Finishes the old cycle, runs whole cycles the step skipped, then starts the current one.
      // With duration 1, cycleTime_ 0.9 and dt 0.3, it emits for 0.9 to 1 and for 0 to 0.2.
      EmitDue(cycleTime_, cycle);
      for (to -= cycle; to >= cycle; to -= cycle) EmitDue(0.0f, cycle);
      EmitDue(0.0f, to);
      cycleTime_ = to;
    } else {
      EmitDue(cycleTime_, cycle);
      cycleTime_ = cycle;
      emitting_ = false;
    }
  }
  DestroyWhenDone();
}

void ParticleEffect::EmitDue(float from, float to) {
  for (const ParticleBurst& burst : bursts) {
    // The start counts and the end does not, so a burst on the border of two steps fires once, and
    // one at time 0 fires in the first step that has length.
    if (burst.time >= from && burst.time < to) Emit(burst.count);
  }
  // Carries the fraction between steps: at 10 per second and steps of 0.016, the seventh reaches
  // 1.12, emits one and keeps 0.12.
  rateCarry_ += std::max(rateOverTime, 0.0f) * (to - from);
  const int due = static_cast<int>(rateCarry_);
  rateCarry_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleEffect::UpdateParticles(float dt) {
  if (particles_.empty()) return;
  glm::vec3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
  if (simulationSpace == SimulationSpace::Local) {
    // Turns world down into the object's axes, so particles still fall down in the world when the
    // object is tilted.
    gravity = glm::inverse(transform().rotation()) * gravity;
  }
  // Held at 0 so that strong drag in a long step stops a particle instead of reversing it; drag 2
  // with dt 0.1 keeps 0.8.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (size_t i = particles_.size(); i-- > 0;) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // Fills the gap with the last particle, which the backward walk has already updated, so none
      // is skipped or moved twice. Order is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    // The effect's `velocity` is added to the movement only, so gravity and drag do not change it.
    p.position += (p.velocity + velocity) * dt;
    ApplyLife(p);
  }
}

void ParticleEffect::DestroyWhenDone() {
  // An effect that has not played yet is also not alive, so played_ keeps it from being destroyed
  // early. destroyRequested_ limits the request to one if Simulate runs again.
  if (!destroyWhenDone || !played_ || IsAlive() || destroyRequested_) return;
  destroyRequested_ = true;
  sceneObject().scene().Destroy(sceneObject());
}

glm::mat4 ParticleEffect::simulationToWorld() const {
  if (simulationSpace == SimulationSpace::World) return glm::mat4(1.0f);
  return transform().worldMatrix();
}

}  // namespace ml
