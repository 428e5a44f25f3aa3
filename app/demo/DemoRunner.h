#pragma once
// The engine demo's runner: a character controller that runs forward, steers with a
// finger drag and reacts to what it touches with a sound, a burst of particles and a
// light haptic. Every touch goes to the trace as "demo_contact".
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/input/TouchService.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerHit.h"

namespace demo {

class DemoRunner : public ml::Component, public ml::ControllerContactListener {
 public:
  float speed = 4.0f;
  float steerPerPixel = 0.02f;
  float trackHalfWidth = 3.0f;
  ml::Ref<ml::AudioSource> contactSound;
  ml::Ref<ml::ParticleEffect> contactBurst;

  void OnControllerContact(const ml::ControllerHit& hit) override;
  static void Reflect(ml::TypeBuilder<DemoRunner>& t);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  float steer_ = 0.0f;
  float fall_ = 0.0f;
};

}  // namespace demo
