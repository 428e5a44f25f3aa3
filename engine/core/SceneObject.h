#pragma once
// A node of the scene graph: name, tag, active flag, a transform, components and
// ordered children. Scene objects are created by a Scene and owned by it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace ml {

class Scene;

class SceneObject final : public Object {
 public:
  // `componentRoom`: the components it is made for, its transform included (room kept
  // for them at once).
  explicit SceneObject(Scene& scene, size_t componentRoom = 1);
  ~SceneObject() override;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* root();
  // Follows a slash-separated path of child names from this object; ".." goes up,
  // "." stays, a leading "/" starts at the scene root object named next.
  SceneObject* Find(std::string_view path);
  // The first descendant (depth first, this object included) with that name.
  SceneObject* FindDeep(std::string_view name);
  bool IsDescendantOf(const SceneObject& ancestor) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  Component& AddComponent(std::unique_ptr<Component> component);

  // Calls the method bound under `method` on every component that has one.
  // Returns whether any component had it.
  bool SendMessage(std::string_view method, const MethodArg& arg = {});

  bool IsBeingDestroyed() const { return destroyPending_; }
  bool ready() const { return ready_; }

  // Counts the changes at or below this object that can move what is laid out under it,
  // so that a layout worked out from this subtree can be kept while the count reads the
  // same: an object or component added, moved or taken away, switched on or off, a UI
  // component's layout setters, and the local pose of an object that watches its layout.
  uint32_t layoutChanges() const { return layoutChanges_; }
  // Counts a change here and in every object above.
  void NoteLayoutChange();
  // From now on the local position, rotation and scale of this object count as changes
  // too (the layout read them). Other objects' poses change every frame and count not.
  void WatchLayout() const { watchesLayout_ = true; }
  bool watchesLayout() const { return watchesLayout_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Lifecycle;

  // GetComponent's last answers, by the type asked for. An object is asked for the same
  // few types frame after frame (its canvas, its group, its rigid body), and a
  // dynamic_cast walk over its components compares type names for each one it passes.
  // Forgotten whenever a component joins or leaves the object.
  struct Lookup {
    const void* type = nullptr;        // kLookupKey of the type asked for
    const Component* owner = nullptr;  // the component found, or null
    void* found = nullptr;             // the same as the type asked for
  };
  template <class T>
  static inline constexpr char kLookupKey = 0;
  static constexpr size_t kLookups = 4;
  void ForgetLookups() const { lookups_ = {}; }
  template <class T>
  T* FindComponent(const Component*& owner) const;

  Scene* scene_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool ready_ = false;  // built and activated; lifecycle steps run from now on
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_;
  mutable std::array<Lookup, kLookups> lookups_{};
  mutable uint8_t nextLookup_ = 0;  // the entry a new answer replaces
  mutable bool watchesLayout_ = false;
  uint32_t layoutChanges_ = 0;
  // The transform lives in the object's own block (one allocation less for each object,
  // and beside it in memory); its entry in `components_` owns nothing. Declared last, so
  // it is destroyed first, ahead of the other components, as the list would.
  Transform ownTransform_;
};

template <class T>
T* SceneObject::FindComponent(const Component*& owner) const {
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) {
      owner = c.get();
      return typed;
    }
  }
  owner = nullptr;
  return nullptr;
}

template <class T>
T* SceneObject::GetComponent() const {
  using Plain = std::remove_cv_t<T>;
  const void* key = &kLookupKey<Plain>;
  for (const Lookup& lookup : lookups_) {
    const bool live = !lookup.owner || !lookup.owner->destroyed_;
    if (lookup.type == key && live) return static_cast<Plain*>(lookup.found);
  }
  const Component* owner = nullptr;
  Plain* found = FindComponent<Plain>(owner);
  lookups_[nextLookup_] = {key, owner, found};
  nextLookup_ = static_cast<uint8_t>((nextLookup_ + 1) % kLookups);
  return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (SceneObject* child : children_) {
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (T* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) out.push_back(typed);
  }
  for (SceneObject* child : children_) child->GetComponentsInChildren(out, includeInactive);
}

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace ml
