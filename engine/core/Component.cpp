/*
 * Links a component to its owner and its lifecycle. SetEnabled stores the flag before
 * Lifecycle::Refresh runs, and setting the same value again does nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace ml {

Transform& Component::transform() const {
  return owner_->transform();
}

bool Component::IsBeingDestroyed() const {
  return destroyed_ || owner_->IsBeingDestroyed();
}

void Component::NoteLayoutChange() const {
  if (owner_) owner_->NoteLayoutChange();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  NoteLayoutChange();
  Lifecycle::Refresh(*this);
}

}  // namespace ml
