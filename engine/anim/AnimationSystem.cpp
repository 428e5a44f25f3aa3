#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"

namespace ml {

AnimationSystem::AnimationSystem() : System(kPlace, {Stage::Animation}) {
  animators_.reserve(64);
}

void AnimationSystem::OnSceneLoaded() {
  size_t count = 0;
  // Animator is final, so its exact type is all a cast would find, and a far cheaper
  // test than a cast walking every other component's bases (a destroyed component
  // leaves a gap in the list until the scene compacts it).
  static_assert(std::is_final_v<Animator>);
  for (Component* component : SceneManager::Get().activeScene().components()) {
    if (component && typeid(*component) == typeid(Animator)) {
      static_cast<Animator*>(component)->PrepareNow();
      ++count;
    }
  }
  // Room for all of them at once, however many come to life in one frame.
  animators_.reserve(animators_.size() + count);
}

void AnimationSystem::Add(Animator& animator) {
  animators_.emplace_back(animator);
}

void AnimationSystem::Remove(Animator& animator) {
  // Only emptied here: the list may be mid-iteration (an event handler deactivating).
  for (Ref<Animator>& ref : animators_) {
    if (ref == &animator) {
      ref.Reset();
      needsCompact_ = true;
    }
  }
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                           [](const Ref<Animator>& a) { return a; }));
}

void AnimationSystem::OnAnimation() {
  const float deltaTime = SceneManager::Get().time().deltaTime;
  // Index loop: event handlers may activate more animators, which join the end.
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* animator = animators_[i].Get();
    if (animator && animator->IsActiveAndEnabled()) animator->Evaluate(deltaTime);
  }
  if (needsCompact_) {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    needsCompact_ = false;
  }
}

}  // namespace ml
