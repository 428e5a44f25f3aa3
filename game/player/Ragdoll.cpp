#include "game/player/Ragdoll.h"

namespace game {

void Ragdoll::OnFirstFrame() {
  std::vector<ml::Rigidbody*> found;
  sceneObject().GetComponentsInChildren(found);
  bones.assign(found.begin(), found.end());
  anim = sceneObject().GetComponent<ml::Animator>();
}

void Ragdoll::killRagdoll() {
  for (const ml::Ref<ml::Rigidbody>& bone : bones) {
    if (ml::Rigidbody* body = bone.Get()) body->isKinematic = false;
  }
  if (ml::Animator* animator = anim.Get()) animator->SetEnabled(false);
}

}  // namespace game
