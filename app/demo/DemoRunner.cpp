/*
 * Moves a character controller once a frame from three parts: constant forward speed, gathered
 * finger drag and a fall speed kept here. Touch updates only add to steer_; OnFrame spends it and
 * sets it back to zero. Contacts come in through OnControllerContact, which sets off the trace
 * event and the effects.
 */
#include "app/demo/DemoRunner.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"

namespace demo {

void DemoRunner::Reflect(ml::TypeBuilder<DemoRunner>& t) {
  t.Field("speed", &DemoRunner::speed)
      .Field("steerPerPixel", &DemoRunner::steerPerPixel)
      .Field("trackHalfWidth", &DemoRunner::trackHalfWidth)
      .Field("contactSound", &DemoRunner::contactSound)
      .Field("contactBurst", &DemoRunner::contactBurst);
}

void DemoRunner::OnFirstFrame() {
  if (auto* touch = ml::SceneManager::Get().FindSystem<ml::TouchService>()) {
    // The callback holds this, so OnDestroy must unsubscribe with the same event, owner and 0.
    touch->Subscribe(ml::FingerEvent::Update, *this, 0, [this](const ml::Finger& finger) {
      if (!finger.startedOverControl) steer_ += finger.screenDelta.x * steerPerPixel;
    });
  }
}

void DemoRunner::OnDestroy() {
  if (auto* touch = ml::SceneManager::Get().FindSystem<ml::TouchService>()) {
    touch->Unsubscribe(ml::FingerEvent::Update, *this, 0);
  }
}

void DemoRunner::OnFrame() {
  auto* controller = sceneObject().GetComponent<ml::CharacterController>();
  if (!controller) return;
  const float dt = ml::SceneManager::Get().time().deltaTime;
  // Gravity builds up only in the air: with dt 0.1 the first airborne frame gives 0.981, a move of
  // 0.0981 down.
  fall_ = controller->isGrounded() ? 0.0f : fall_ + 9.81f * dt;
  const float x = transform().position().x;
  // The target is clamped, not the step: at x 2.5 with steer_ 1 and half width 3, sideways is 0.5.
  // A runner outside the track is brought back to its edge.
  const float sideways = std::clamp(x + steer_, -trackHalfWidth, trackHalfWidth) - x;
  steer_ = 0.0f;
  controller->Move({sideways, -fall_ * dt, speed * dt});
}

void DemoRunner::OnControllerContact(const ml::ControllerHit& hit) {
  ml::SceneObject* other = hit.sceneObject.Get();
  // The ground is left out by its exact name, before the trace and the effects, or running on it
  // would set them off.
  if (!other || other->name() == "Ground") return;
  ml::SceneManager::Get().trace().Emit("demo_contact", {{"object", other->name()}});
  if (other->CompareTag("Trigger")) {
    if (ml::Collider* collider = hit.collider.Get()) collider->SetEnabled(false);
  }
  if (ml::AudioSource* sound = contactSound.Get()) sound->Play();
  if (ml::ParticleEffect* burst = contactBurst.Get()) {
    burst->transform().SetPosition(hit.point);
    burst->Play();
  }
  if (auto* services = ml::SceneManager::Get().FindSystem<ml::Services>()) {
    services->haptics().Play(ml::HapticPattern::LightImpact);
  }
}

}  // namespace demo
