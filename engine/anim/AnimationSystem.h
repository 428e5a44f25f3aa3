#pragma once
// Runs every active animator once per frame in the animation stage, in the order
// they became active.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace ml {

class Animator;

class AnimationSystem final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Animation;
  AnimationSystem();

  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t animatorCount() const;

  void OnAnimation() override;
  // Prepares every animator of the new scene, those of inactive objects too.
  void OnSceneLoaded() override;

 private:
  std::vector<Ref<Animator>> animators_;
  bool needsCompact_ = false;
};

}  // namespace ml
