#pragma once
// A scene: the objects of one loaded scene file (a live scene), or the stored
// hierarchies of a template (a prototype store, whose components never run).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneStepList.h"

namespace ml {

class TypeInfo;

// The component steps, in one place so the rules stay consistent.
class Lifecycle {
 public:
  // Runs OnCreate and OnActivate, depth first, for a hierarchy that is ready.
  static void ActivateTree(SceneObject& object);
  static void DeactivateTree(SceneObject& object);
  // Brings one component in line with its enabled flag and its object's state.
  static void Refresh(Component& component);
};

class Scene {
 public:
  Scene(std::string name, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool live() const { return live_; }

  // Creates an object with no components but its transform. Its components run only
  // once the object is made ready by Activate (or at once, for objects created under
  // an object that is already ready).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Marks a freshly built hierarchy ready and runs its creation and activation steps.
  void Activate(SceneObject& root);

  const std::vector<SceneObject*>& roots() const { return roots_; }
  SceneObject* FindRoot(std::string_view name) const;
  // Finds an object by path from the roots ("Canvas/Panel").
  SceneObject* Find(std::string_view path) const;

  // Copies a hierarchy (from this or another scene) into this scene with the
  // references inside it remapped to the copy, then activates it.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position,
                           const glm::quat& rotation, SceneObject* parent = nullptr);

  // Instantiate's steps, for a builder that copies a hierarchy one object at a time (a
  // nested template with overrides among its objects): one object with its components,
  // unready and without its children; then, once the whole copy exists, the copied
  // components' fields, references into the copy remapped to it.
  struct CopiedComponent {
    const Component* from;
    Component* to;
    const TypeInfo* type;  // found once, for the copy and for its fields
  };
  using CopiedComponents = std::vector<CopiedComponent>;
  SceneObject& CopyObject(const SceneObject& original, SceneObject* parent, class CopyContext& ctx,
                          CopiedComponents& pairs);
  static void CopyFields(const CopiedComponents& pairs, const class CopyContext& ctx);

  // Deferred to the end of the frame; with a delay, after that many seconds of scene time.
  void Destroy(SceneObject& object, float delay = 0.0f);
  void Destroy(Component& component);
  // Destroys what is due; called by the scene manager at the end of every frame.
  void FlushDestroyed(double sceneTime);
  // Destroys every object now (scene unload).
  void DestroyAll();

  // The scene clock used by delayed destruction.
  void SetTime(double sceneTime) { now_ = sceneTime; }

  void RunFirstFrames();
  void RunFrames();
  void RunLateFrames();

  size_t objectCount() const { return objects_.size(); }
  const std::vector<Component*>& components() const { return components_; }

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Lifecycle;

  SceneObject& MakeObject(std::string name, SceneObject* parent, size_t componentRoom);
  void Reparent(SceneObject& object, SceneObject* newParent);
  void RegisterComponent(Component& component);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void Compact();
  // Brings the component's places in the frame steps' lists in line with its state.
  void UpdateSteps(Component& component);
  SceneObject& CopyTree(const SceneObject& original, SceneObject* parent, class CopyContext& ctx,
                        CopiedComponents& pairs);

  std::string name_;
  bool live_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> components_;  // creation order; null once destroyed
  // The components that run a frame step, and a late frame step, in creation order.
  SceneStepList frameSteps_{&Component::OnFrame, &Component::hasFrame_, &Component::inFrameSteps_};
  SceneStepList lateFrameSteps_{&Component::OnLateFrame, &Component::hasLateFrame_,
                                &Component::inLateFrameSteps_};
  uint64_t joined_ = 0;  // components registered so far
  // Some component may wait for its first frame (one was activated since the last look).
  bool firstFramesPending_ = false;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<SceneObject>> flushingObjects_;  // the queue being flushed
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<Ref<Component>> flushingComponents_;
  struct DelayedDestroy {
    Ref<SceneObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  double now_ = 0.0;
  bool needsCompact_ = false;
};

}  // namespace ml
