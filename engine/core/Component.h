#pragma once
// A component: behaviour attached to a scene object. The scene manager calls its
// steps at fixed points of its life (see docs/architecture.md, "Lifecycle").
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace ml {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and activated.
  bool IsActiveAndEnabled() const { return activated_; }
  bool IsBeingDestroyed() const;

 protected:
  // Counts a layout change on its object and those above it (SceneObject::layoutChanges),
  // when it is on one.
  void NoteLayoutChange() const;
  // Once, when its object first becomes active in the hierarchy.
  virtual void OnCreate() {}
  // Every time it becomes enabled on an active object.
  virtual void OnActivate() {}
  // Once, at the start of the first frame in which it is enabled and active.
  virtual void OnFirstFrame() {}
  // The default frame steps tell the scene that the component has none, and the scene
  // stops calling them: most components (transforms, renderers, colliders) have none.
  // An override never calls them.
  virtual void OnFrame() { hasFrame_ = false; }
  // After physics, for camera and follow work that must see the frame's final poses.
  virtual void OnLateFrame() { hasLateFrame_ = false; }
  virtual void OnDeactivate() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Lifecycle;
  friend class SceneStepList;

  SceneObject* owner_ = nullptr;
  uint64_t order_ = 0;  // when it joined its scene: the order its frame steps run in
  bool enabled_ = true;
  bool created_ = false;
  bool activated_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool hasFrame_ = true;
  bool hasLateFrame_ = true;
  // In the scene's lists of the components that run those steps.
  bool inFrameSteps_ = false;
  bool inLateFrameSteps_ = false;
};

}  // namespace ml
