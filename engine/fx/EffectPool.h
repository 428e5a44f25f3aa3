#pragma once
// Copies of one effect (a template's root, usually particles), made while a level loads
// and shown again and again, always under the same parent. The copies are made under
// an inactive holder, so their components do not come to life, and then wait asleep
// where they will be shown: a showing takes one that waits or has played out and
// brings it to life in place, so showing an effect allocates nothing (no copy, and no
// list of children that grows). Only when every copy is still playing is one more
// made. Copies waiting under a parent that is destroyed go with it.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace ml {

class EffectPool {
 public:
  // Makes `count` copies of `original` in the active scene, to be shown under `parent`
  // (none: at the top of the scene).
  void Fill(const SceneObject& original, size_t count, SceneObject* parent = nullptr);
  // Shows a copy with the original's local pose, as a fresh copy of it would be. Null
  // when the pool was never filled or its parent is gone.
  SceneObject* Show();

 private:
  SceneObject* MakeCopy();
  static bool PlayedOut(const SceneObject& copy);

  const SceneObject* original_ = nullptr;
  Ref<SceneObject> holder_;
  bool underParent_ = false;
  Ref<SceneObject> parent_;
  std::vector<Ref<SceneObject>> copies_;
  size_t next_ = 0;
};

}  // namespace ml
