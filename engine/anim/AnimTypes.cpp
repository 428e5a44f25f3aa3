/*
 * Maps each C++ type to the name it is registered under: ClipKey becomes AnimationClipKey, for
 * example, while Animator keeps its own. Record types come before the clip and controller assets
 * that hold them, and the component comes last.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace ml {

void RegisterAnimationTypes() {
  Register<ClipKey>("AnimationClipKey");
  Register<ClipCurve>("AnimationClipCurve");
  Register<ClipEvent>("AnimationClipEvent");
  Register<AnimationClip>("AnimationClip");
  Register<AnimatorParameter>("AnimatorParameter");
  Register<AnimatorCondition>("AnimatorCondition");
  Register<AnimatorState>("AnimatorState");
  Register<AnimatorTransition>("AnimatorTransition");
  Register<AnimatorLayer>("AnimatorLayer");
  Register<AnimatorController>("AnimatorController");
  Register<Animator>("Animator");
}

}  // namespace ml
