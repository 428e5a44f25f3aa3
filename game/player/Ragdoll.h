#pragma once
// Lets a knocked-out enemy fall as physics bodies: the bodies under it stop following
// the animation and the animator stops. Once the runner has left them well behind,
// the bones rest where they lie (game/player/LeftBehind.h).
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameClass.h"

namespace game {

class Ragdoll : public GameClass {
 public:
  std::vector<ml::Ref<ml::Rigidbody>> bones;  // on its object and its active descendants
  ml::Ref<ml::Animator> anim;

  void killRagdoll();

  static void Reflect(ml::TypeBuilder<Ragdoll>& t) {
    t.Base<GameClass>().Method("killRagdoll", &Ragdoll::killRagdoll);
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool killed_ = false;
  std::vector<ml::Rigidbody*> found_;  // kept, so the first frame's search allocates nothing
};

}  // namespace game
