/*
 * Owns a tree of scene objects and takes their components through OnCreate, OnActivate,
 * OnFirstFrame, the frame steps, OnDeactivate and OnDestroy. Lifecycle::Refresh compares a
 * component's flags with the state of its object and makes the calls that are due, while
 * UpdateSteps keeps the step lists in line with the same flags. Copies are built unready, wired,
 * and only then activated. Destroy only queues; FlushDestroyed runs the closing callbacks and
 * Compact then frees the objects. A scene that is not live stores objects, but Refresh does
 * nothing in it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace ml {

// Each flag is set before its callback, so a callback that leads back here for the same component
// does not run twice. Calling this when nothing has changed does nothing.
void Lifecycle::Refresh(Component& c) {
  SceneObject& owner = *c.owner_;
  if (c.destroyed_ || !owner.ready_ || !owner.scene_->live()) return;
  const bool active = owner.activeInHierarchy();
  // Creation depends on the object being active, not on enabled_: a disabled component on an
  // active object still gets OnCreate, but no OnActivate.
  if (active && !c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  // The state is read again because OnCreate may have switched the object off or destroyed the
  // component.
  const bool shouldRun = c.enabled_ && owner.activeInHierarchy() && !c.destroyed_;
  if (shouldRun && !c.activated_) {
    c.activated_ = true;
    // started_ is not cleared on deactivation, so a component that is switched off and on again
    // gets no second OnFirstFrame.
    if (!c.started_) owner.scene_->firstFramesPending_ = true;
    owner.scene_->UpdateSteps(c);
    c.OnActivate();
  } else if (!shouldRun && c.activated_) {
    c.activated_ = false;
    owner.scene_->UpdateSteps(c);
    c.OnDeactivate();
  }
}

// An object's own components come before its children. An inactive child returns at once, which
// leaves its whole branch untouched.
void Lifecycle::ActivateTree(SceneObject& object) {
  if (!object.activeInHierarchy()) return;
  // Index loops: a step may add components or children.
  for (size_t i = 0; i < object.components_.size(); ++i) Refresh(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) ActivateTree(*object.children_[i]);
}

// Has no early return, unlike ActivateTree: the objects are already inactive when this runs, and
// Refresh must still reach their activated components.
void Lifecycle::DeactivateTree(SceneObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) Refresh(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) DeactivateTree(*object.children_[i]);
}

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {
  if (!live_) return;                // a template's store destroys nothing while played
  constexpr size_t kQueueRoom = 64;  // what a frame destroys, at the most, as a rule
  // Both lists of each pair get the same room, because FlushDestroyed swaps them and either may be
  // the one that fills next.
  for (auto* queue : {&destroyQueue_, &flushingObjects_}) queue->reserve(kQueueRoom);
  for (auto* queue : {&componentDestroyQueue_, &flushingComponents_}) queue->reserve(kQueueRoom);
  delayedDestroys_.reserve(kQueueRoom);
}

Scene::~Scene() {
  DestroyAll();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  return MakeObject(std::move(name), parent, 1);
}

// objects_ owns the object; children_ and roots_ hold plain pointers to it. A child takes over
// ready_ from its parent, so one made under an unready parent stays silent until Activate reaches
// it.
SceneObject& Scene::MakeObject(std::string name, SceneObject* parent, size_t componentRoom) {
  auto object = std::make_unique<SceneObject>(*this, componentRoom);
  SceneObject& created = *object;
  created.SetName(std::move(name));
  objects_.push_back(std::move(object));
  created.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&created);
    parent->NoteLayoutChange();
    created.ready_ = parent->ready_;
  } else {
    roots_.push_back(&created);
  }
  return created;
}

void Scene::Activate(SceneObject& root) {
  struct Mark {
    static void Ready(SceneObject& o) {
      o.ready_ = true;
      for (SceneObject* child : o.children_) Ready(*child);
    }
  };
  // The whole subtree is marked before the first callback, since Refresh ignores components of
  // unready objects and a callback may touch any part of the tree.
  Mark::Ready(root);
  root.NoteLayoutChange();  // its fields were loaded since it joined its parent
  if (live_) Lifecycle::ActivateTree(root);
}

SceneObject* Scene::FindRoot(std::string_view name) const {
  for (SceneObject* root : roots_) {
    // An object queued for destruction stays in roots_ until the flush, but can no longer be found
    // by name.
    if (root->name() == name && !root->destroyPending_) return root;
  }
  return nullptr;
}

// "/Canvas/Panel/Title" loses its leading slash, finds the root "Canvas" and hands "Panel/Title"
// to that object. Without a further slash the root itself is the answer.
SceneObject* Scene::Find(std::string_view path) const {
  if (path.starts_with('/')) path.remove_prefix(1);
  const size_t slash = path.find('/');
  SceneObject* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

void Scene::RegisterComponent(Component& component) {
  if (!live_) return;
  components_.push_back(&component);
  component.order_ = joined_++;
  frameSteps_.Reserve(components_.capacity());
  lateFrameSteps_.Reserve(components_.capacity());
}

// Must be called after every change to activated_, started_ or destroyed_, as the step lists learn
// of it only here. A component takes part only once it has started and while it is activated.
void Scene::UpdateSteps(Component& c) {
  const bool runs = c.activated_ && c.started_ && !c.destroyed_;
  frameSteps_.Update(c, runs);
  lateFrameSteps_.Update(c, runs);
}

void Scene::Reparent(SceneObject& object, SceneObject* newParent) {
  if (object.parent_ == newParent) return;
  // Moving an object under itself or its own descendant would close a loop, and the recursive
  // walks over children_ would never end.
  if (newParent && (newParent == &object || newParent->IsDescendantOf(object))) return;
  // Has to be read before parent_ changes, because it depends on the old ancestors.
  const bool wasActive = object.activeInHierarchy();
  object.NoteLayoutChange();  // under the old parent
  auto& oldList = object.parent_ ? object.parent_->children_ : roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), &object), oldList.end());
  object.parent_ = newParent;
  (newParent ? newParent->children_ : roots_).push_back(&object);
  object.NoteLayoutChange();
  object.transform().Moved();
  // An unready object only changes place; its callbacks wait for Activate.
  if (!object.ready_ || !live_) return;
  const bool nowActive = object.activeInHierarchy();
  if (wasActive && !nowActive) Lifecycle::DeactivateTree(object);
  if (!wasActive && nowActive) Lifecycle::ActivateTree(object);
}

SceneObject& Scene::CopyTree(const SceneObject& original, SceneObject* parent, CopyContext& ctx,
                             CopiedComponents& pairs) {
  SceneObject& copy = CopyObject(original, parent, ctx, pairs);
  // An instance's rotation is normalised: an original's comes from Euler angles.
  copy.transform().SetLocalRotation(original.transform().localRotation());
  for (const SceneObject* child : original.children_) {
    if (!child->destroyPending_) CopyTree(*child, &copy, ctx, pairs);
  }
  return copy;
}

// Makes the object and empty components of the same types, without their fields. Each original is
// mapped to its copy in ctx and each component pair is kept for CopyFields.
SceneObject& Scene::CopyObject(const SceneObject& original, SceneObject* parent, CopyContext& ctx,
                               CopiedComponents& pairs) {
  SceneObject& copy = MakeObject(original.name(), parent, original.components_.size());
  copy.ready_ = false;  // nothing runs until the whole copy is wired
  copy.tag_ = original.tag_;
  copy.activeSelf_ = original.activeSelf_;
  const Transform& from = original.transform();
  copy.transform().SetLocalPosition(from.localPosition());
  copy.transform().Assign(copy.transform().localRotation_, from.localRotation_);
  copy.transform().SetLocalScale(from.localScale());
  ctx.Map(&original, &copy);
  ctx.Map(&from, &copy.transform());
  copy.children_.reserve(original.children_.size());  // in one step, not as they are made
  for (const auto& c : original.components_) {
    // The new object already has its own transform, which was filled above, so the original's is
    // not created a second time.
    if (c.get() == original.transform_ || c->destroyed_) continue;
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
    // Register sets create only for Object types that are default constructible and not abstract.
    // Other components are logged and left out, and the rest of the object is still copied.
    if (!type || !type->create) {
      LogError("cannot copy an unregistered component on " + original.name());
      continue;
    }
    std::unique_ptr<Object> made = type->create();
    // Ownership passes from made to components_ a few lines below.
    auto* component = static_cast<Component*>(made.release());
    component->enabled_ = c->enabled_;
    component->SetName(c->name());
    component->owner_ = &copy;
    copy.components_.emplace_back(component);
    RegisterComponent(*component);
    ctx.Map(c.get(), component);
    pairs.push_back({c.get(), component, type});
  }
  copy.ForgetLookups();
  return copy;
}

// Needs ctx to hold the complete tree. A Ref to something inside the original then points to its
// counterpart in the copy, while a Ref to something outside keeps its target.
void Scene::CopyFields(const CopiedComponents& pairs, const CopyContext& ctx) {
  // After the whole copy exists, so references into it can be remapped.
  for (const CopiedComponent& c : pairs) {
    c.type->Copy(ToErased<Object>(c.to), ToErased<Object>(const_cast<Component*>(c.from)), ctx);
  }
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  CopyContext ctx;
  CopiedComponents pairs;
  SceneObject& copy = CopyTree(original, parent, ctx, pairs);
  CopyFields(pairs, ctx);
  // Under an unready parent the copy stays unready too, and starts when Activate is called on a
  // tree that contains it.
  if (!parent || parent->ready_) Activate(copy);
  return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
  CopyContext ctx;
  CopiedComponents pairs;
  SceneObject& copy = CopyTree(original, parent, ctx, pairs);
  // Placed before Activate, so that OnCreate and OnActivate already see the final position and
  // rotation.
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  CopyFields(pairs, ctx);
  if (!parent || parent->ready_) Activate(copy);
  return copy;
}

void Scene::Destroy(SceneObject& object, float delay) {
  if (object.destroyPending_) return;
  if (delay > 0.0f) {
    // The delay counts from now_, the time of the latest flush: at 10 with a delay of 2.5, the
    // object goes in the first flush at 12.5 or later. Until then it is not marked pending, so it
    // can still be found or destroyed sooner.
    delayedDestroys_.push_back({Ref<SceneObject>(object), now_ + delay});
    return;
  }
  object.destroyPending_ = true;
  destroyQueue_.emplace_back(object);
}

void Scene::Destroy(Component& component) {
  // An object cannot be without its transform, so destroying that destroys the whole object.
  if (&component == component.owner_->transform_) {
    Destroy(*component.owner_);
    return;
  }
  componentDestroyQueue_.emplace_back(component);
}

void Scene::FlushDestroyed(double sceneTime) {
  now_ = sceneTime;
  for (size_t i = 0; i < delayedDestroys_.size();) {
    DelayedDestroy& d = delayedDestroys_[i];
    // Entries whose object is already gone fall through and are dropped, whatever their time.
    if (SceneObject* o = d.object.Get(); o && d.at > sceneTime) {
      ++i;
      continue;
    }
    if (SceneObject* o = d.object.Get()) Destroy(*o);
    // The last entry fills the gap, so i stays put to examine it next. The order of the list is
    // not kept.
    delayedDestroys_[i] = delayedDestroys_.back();
    delayedDestroys_.pop_back();
  }
  // OnDestroy may destroy more; keep going until nothing is queued.
  // The queues trade places with kept lists, so that neither loses its room.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    flushingComponents_.swap(componentDestroyQueue_);
    for (const Ref<Component>& c : flushingComponents_) {
      // The Ref is resolved only now, since an earlier callback or a duplicate request may have
      // ended the component already.
      if (Component* live = c.Get()) DestroyComponentNow(*live);
    }
    flushingComponents_.clear();
    flushingObjects_.swap(destroyQueue_);
    for (const Ref<SceneObject>& o : flushingObjects_) {
      if (SceneObject* live = o.Get()) DestroyNow(*live);
    }
    flushingObjects_.clear();
  }
  if (needsCompact_) Compact();
}

void Scene::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  if (c.activated_) {
    c.activated_ = false;
    UpdateSteps(c);
    c.OnDeactivate();
  }
  // A component whose object was never active has had no OnCreate, and so gets no OnDestroy.
  if (c.created_) c.OnDestroy();
  c.destroyed_ = true;
  UpdateSteps(c);
  c.Invalidate();
  auto it = std::find(components_.begin(), components_.end(), &c);
  // The slot is emptied rather than erased, so the other components keep their indexes until
  // Compact.
  if (it != components_.end()) *it = nullptr;
  SceneObject& owner = *c.owner_;
  owner.ForgetLookups();
  owner.NoteLayoutChange();
  auto& list = owner.components_;
  // This deletes the component: nothing may touch `c` after it.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
             list.end());
  needsCompact_ = true;
}

// Works in two passes: the whole subtree is deactivated before the first OnDestroy, so an
// OnDeactivate can still reach objects and components elsewhere in it. The memory stays until
// Compact.
void Scene::DestroyNow(SceneObject& object) {
  struct Walk {
    static void Deactivate(Scene& scene, SceneObject& o) {
      for (auto& c : o.components_) {
        if (c->activated_) {
          c->activated_ = false;
          scene.UpdateSteps(*c);
          c->OnDeactivate();
        }
      }
      for (size_t i = 0; i < o.children_.size(); ++i) Deactivate(scene, *o.children_[i]);
    }
    static void Finish(Scene& scene, SceneObject& o) {
      for (auto& c : o.components_) {
        if (c->created_ && !c->destroyed_) c->OnDestroy();
        c->destroyed_ = true;
        scene.UpdateSteps(*c);
        c->Invalidate();
      }
      o.ForgetLookups();
      for (size_t i = 0; i < o.children_.size(); ++i) Finish(scene, *o.children_[i]);
      // Children were not queued themselves; marking them makes a later Destroy on them return at
      // once.
      o.destroyPending_ = true;
      o.Invalidate();
    }
  };
  object.NoteLayoutChange();
  Walk::Deactivate(*this, object);
  Walk::Finish(*this, object);
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
  object.parent_ = nullptr;
  object.transform().Moved();
  needsCompact_ = true;
}

void Scene::Compact() {
  needsCompact_ = false;
  const auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
  // Must come before objects_ is trimmed: the test reads destroyed_ through pointers to components
  // that those objects own.
  std::erase_if(components_, gone);
  frameSteps_.Compact();
  lateFrameSteps_.Compact();
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->IsValid(); });
}

void Scene::DestroyAll() {
  // Walks a copy, because DestroyNow removes each root from roots_.
  for (SceneObject* root : std::vector<SceneObject*>(roots_)) DestroyNow(*root);
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  delayedDestroys_.clear();
  components_.clear();
  frameSteps_.Clear();
  lateFrameSteps_.Clear();
  objects_.clear();
  roots_.clear();
}

void Scene::RunFirstFrames() {
  if (!firstFramesPending_) return;
  // Cleared before the loop, so that a component activated by an OnFirstFrame can ask for another
  // pass.
  firstFramesPending_ = false;
  // Components added during the loop lie beyond count and wait for the next call. Indexing also
  // stays valid if the list grows.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c || !c->activated_ || c->started_) continue;
    // Set before UpdateSteps, which admits only started components to the step lists.
    c->started_ = true;
    UpdateSteps(*c);
    c->OnFirstFrame();
  }
}

void Scene::RunFrames() {
  frameSteps_.Run();
}

void Scene::RunLateFrames() {
  lateFrameSteps_.Run();
}

}  // namespace ml
