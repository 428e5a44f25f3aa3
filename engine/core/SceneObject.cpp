/*
 * Implements a scene graph node: its active state, path and name searches, and the components it
 * holds. Switching an object or adding a component runs lifecycle steps only when the object is
 * ready and its scene live; otherwise just the state is recorded. Changes that can affect layout
 * are counted up to the root.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace ml {

SceneObject::SceneObject(Scene& scene, size_t componentRoom) : scene_(&scene) {
  components_.reserve(componentRoom);
  ownTransform_.owner_ = this;
  transform_ = &ownTransform_;
  components_.emplace_back(&ownTransform_);
}

SceneObject::~SceneObject() {
  for (std::unique_ptr<Component>& c : components_) {
    // The embedded transform is a member, so its entry must let go of it or it would be deleted
    // twice.
    if (c.get() == &ownTransform_) c.release();
  }
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Read before the flag changes, to compare with the state after. Under an inactive parent both
  // are false, so no lifecycle steps run.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  NoteLayoutChange();
  if (!ready_ || !scene_->live()) return;
  const bool nowActive = activeInHierarchy();
  if (wasActive == nowActive) return;
  if (nowActive) {
    Lifecycle::ActivateTree(*this);
  } else {
    Lifecycle::DeactivateTree(*this);
  }
}

void SceneObject::NoteLayoutChange() {
  for (SceneObject* o = this; o; o = o->parent_) ++o->layoutChanges_;
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

SceneObject* SceneObject::Find(std::string_view path) {
  SceneObject* current = this;
  if (path.starts_with('/')) {
    path.remove_prefix(1);
    const size_t slash = path.find('/');
    current = scene_->FindRoot(path.substr(0, slash));
    if (!current) return nullptr;
    // For "/Canvas/Panel" the root is "Canvas" and "Panel" is left to walk; for "/Canvas" nothing
    // is left and the root itself is returned.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  while (current && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going up from a root gives null, which ends the loop and the search.
      current = current->parent_;
      continue;
    }
    SceneObject* next = nullptr;
    for (SceneObject* child : current->children_) {
      if (child->name() == part) {
        next = child;
        break;
      }
    }
    current = next;
  }
  return current;
}

SceneObject* SceneObject::FindDeep(std::string_view name) {
  if (this->name() == name) return this;
  for (SceneObject* child : children_) {
    if (SceneObject* found = child->FindDeep(name)) return found;
  }
  return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& added = *component;
  added.owner_ = this;
  components_.push_back(std::move(component));
  // A lookup may have stored null for a type that this component now answers.
  ForgetLookups();
  NoteLayoutChange();
  scene_->RegisterComponent(added);
  if (ready_ && scene_->live()) Lifecycle::Refresh(added);
  return added;
}

bool SceneObject::SendMessage(std::string_view method, const MethodArg& arg) {
  bool handled = false;
  // Index loop: a handler may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The component is held by pointer because a handler that adds components may move the list's
    // storage; those added are visited too, as the size is read again each turn.
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) continue;
    m->invoke(static_cast<Object*>(c), arg);
    handled = true;
  }
  return handled;
}

}  // namespace ml
