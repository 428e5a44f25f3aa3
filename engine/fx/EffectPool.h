#pragma once
// Copies of one effect (a template's root, usually particles), made while a level loads
// and shown again and again. The copies wait asleep under an inactive holder object,
// their components not yet alive; a showing takes one that waits or has played out and
// brings it to life where it is wanted, so showing an effect allocates nothing. Only
// when every copy is still playing is one more made. A copy whose new parent is
// destroyed goes with it, and is made again when needed.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace ml {

class EffectPool {
 public:
  // Makes `count` copies of `original` in the active scene.
  void Fill(const SceneObject& original, size_t count);
  // Shows a copy under `parent` (none: at the top of the scene) with the original's
  // local pose, as a fresh copy of it would be. Null when the pool was never filled.
  SceneObject* Show(SceneObject* parent = nullptr);

 private:
  SceneObject* MakeCopy();
  static bool PlayedOut(const SceneObject& copy);

  const SceneObject* original_ = nullptr;
  Ref<SceneObject> holder_;
  std::vector<Ref<SceneObject>> copies_;
  size_t next_ = 0;
};

}  // namespace ml
