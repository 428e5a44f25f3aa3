#pragma once
// Registration of the animation layer's types.

namespace ml {

// The clip and controller assets with their records, and the Animator component.
void RegisterAnimationTypes();

}  // namespace ml
