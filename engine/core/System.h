#pragma once
// An engine system (tweens, physics, animation, cameras, audio, rendering) hooks
// into the frame at fixed stages. Systems live for the whole process.

namespace ml {

class System {
 public:
  virtual ~System() = default;
  // Touch and key events, before any component step.
  virtual void OnInput() {}
  // Tweens and delayed calls, after the components' per-frame steps.
  virtual void OnTweens() {}
  // Fixed physics steps for the frame's time.
  virtual void OnPhysics() {}
  // After the components' late steps: cameras and followers.
  virtual void OnLate() {}
  virtual void OnAnimation() {}
  virtual void OnAudio() {}
  virtual void OnRender() {}
  // Before the active scene's objects are destroyed by a load, and after a load.
  virtual void OnSceneUnloading() {}
  virtual void OnSceneLoaded() {}
};

}  // namespace ml
