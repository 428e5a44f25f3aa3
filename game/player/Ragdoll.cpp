/*
 * Collects the rigid bodies under the object at the first frame, frees them for the physics on
 * killRagdoll, and from then on checks each frame whether they may rest.
 */
#include "game/player/Ragdoll.h"

#include "game/player/LeftBehind.h"

namespace game {

void Ragdoll::OnCreate() {
  // Room for every bone, inactive ones too, made while the level loads.
  sceneObject().GetComponentsInChildren(found_, true);
  bones.reserve(found_.size());
}

void Ragdoll::OnFirstFrame() {
  found_.clear();
  sceneObject().GetComponentsInChildren(found_);
  bones.assign(found_.begin(), found_.end());
  anim = sceneObject().GetComponent<ml::Animator>();
}

// The bones are gathered at the first frame, so a call before that frees none.
void Ragdoll::killRagdoll() {
  for (const ml::Ref<ml::Rigidbody>& bone : bones) {
    if (ml::Rigidbody* body = bone.Get()) body->isKinematic = false;
  }
  if (ml::Animator* animator = anim.Get()) animator->SetEnabled(false);
  killed_ = true;
}

void Ragdoll::OnFrame() {
  if (!killed_) return;
  for (const ml::Ref<ml::Rigidbody>& bone : bones) {
    if (ml::Rigidbody* body = bone.Get()) RestIfLeftBehind(*body);
  }
}

}  // namespace game
