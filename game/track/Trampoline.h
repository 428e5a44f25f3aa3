#pragma once
// A trampoline that throws the runner along the track in two arcs. The first, the same
// for everybody, hops onto the jump point and dips into the spring. The second is long
// (21 units by default) for a body that passes the rule and short (10) for one that
// fails, after which the camera keeps its height until a height switch further on.
// While flying the runner is moved by tweens alone: its run, steering and character
// controller are off until it lands.
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameClass.h"
#include "game/player/IAction.h"

namespace game {

class Trampoline : public GameClass, public IAction {
 public:
  static constexpr const char* kName = "TRAMPOLINE";

  int playerDamage = 10;  // nothing reads it
  float jumpHigh = 1.5f;  // the hop's height above the jump point
  float jumpTime = 0.8f;  // the hop's seconds: half rising, half dipping
  float jumpTime2 = 1.0f;
  float jumpHigh2 = 3.0f;
  float jumpDistance = 21.0f;
  float fallDistance = 10.0f;
  float fallHigh = 3.0f;
  float fallTime = 1.0f;
  float trampolineEffectDuration = 0.5f;
  ml::Ref<ml::Animator> animator;  // the trampoline's own, with the spring trigger "Work"
  ml::Ref<ml::Transform> jumpPoint;
  float initY = 0.0f;  // the runner's height at the touch, where it lands again
  float trampolineDelay = 0.75f;
  float trampolineSpeedDelay = 0.1f;

  void Action(const ml::ControllerHit& hit) override;

  static void Reflect(ml::TypeBuilder<Trampoline>& t);

 protected:
  void OnCreate() override;

 private:
  void Dip();      // the hop's second half, into the spring
  void Jump();     // the throw, long or short
  void Descend();  // the throw's second half
  void Land();
  void SpeedEffect();

  // The flight's state, kept here so that its tween callbacks carry `this` alone (small
  // enough for std::function's own room: starting the next arc allocates nothing).
  ml::Ref<ml::SceneObject> flyer_;  // the runner's body
  float spotY_ = 0.0f;              // the jump point's height
  float half_ = 0.0f;               // seconds of the current arc's half
};

}  // namespace game
