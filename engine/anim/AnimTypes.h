#pragma once
// Registration of the animation layer's types.

namespace ml {

class AnimationSystem;

// The clip and controller assets with their records, and the Animator component.
void RegisterAnimationTypes();
// Adds the AnimationSystem to the scene manager unless it is there already
// (declared with the system in AnimationSystem.h).
AnimationSystem& InstallAnimation();

}  // namespace ml
