#pragma once
// The engine demo's director: drops crates on a timer and blasts them apart, hands the
// view between two virtual cameras, and makes the demo character wave when its button
// is pressed. What it does goes to the trace ("demo_*" events).
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Reflection.h"

namespace demo {

class DemoDirector : public ml::Component {
 public:
  ml::AssetRef<ml::Template> crate;
  float dropEvery = 0.5f;
  int cratesPerBlast = 6;
  float blastForce = 600.0f;
  float blastRadius = 6.0f;
  ml::Ref<ml::VirtualCamera> cameraA;
  ml::Ref<ml::VirtualCamera> cameraB;
  float switchEvery = 3.0f;
  ml::Ref<ml::Animator> waver;

  // Bound to the demo's button.
  void Wave();
  // Called by the wave clip's event, on the character (see DemoWaveListener).
  static void Waved();
  static void Reflect(ml::TypeBuilder<DemoDirector>& t);

 protected:
  void OnFrame() override;

 private:
  void DropCrate();
  void Blast();
  float dropClock_ = 0.0f;
  float cameraClock_ = 0.0f;
  int dropped_ = 0;
  std::vector<ml::Ref<ml::SceneObject>> crates_;
};

// Sits on the animated character and hears its animation events.
class DemoWaveListener : public ml::Component {
 public:
  void Waved() { DemoDirector::Waved(); }
  static void Reflect(ml::TypeBuilder<DemoWaveListener>& t) {
    t.Method("Waved", &DemoWaveListener::Waved);
  }
};

}  // namespace demo
