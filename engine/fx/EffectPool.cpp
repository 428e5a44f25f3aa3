/*
 * Keeps ready-made copies of an effect and hands out one that has finished playing. Fill must come
 * first: it records the original and parent, creates an inactive holder and makes the first
 * copies. Show then searches the copies in turn, adds one through MakeCopy when none is free, and
 * restarts the chosen copy at the original's local pose.
 */
#include "engine/fx/EffectPool.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/ParticleEffect.h"

namespace ml {
namespace {

// The effects of a copy: on its root and its direct children (effect templates are flat).
template <class Visit>
void ForEachEffect(SceneObject& copy, Visit visit) {
  if (auto* effect = copy.GetComponent<ParticleEffect>()) visit(*effect);
  for (SceneObject* child : copy.children()) {
    if (auto* effect = child->GetComponent<ParticleEffect>()) visit(*effect);
  }
}

}  // namespace

void EffectPool::Fill(const SceneObject& original, size_t count, SceneObject* parent) {
  original_ = &original;
  // Remembers that a parent was asked for, so that one destroyed later is not mistaken for the
  // scene root.
  underParent_ = parent != nullptr;
  parent_ = parent;
  Scene& scene = SceneManager::Get().activeScene();
  SceneObject& holder = scene.CreateObject(original.name() + " (pool)");
  holder.SetActive(false);
  scene.Activate(holder);
  holder_ = &holder;
  copies_.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) MakeCopy();
}

SceneObject* EffectPool::MakeCopy() {
  SceneObject* holder = holder_.Get();
  SceneObject* parent = parent_.Get();
  if (!original_ || !holder || (underParent_ && !parent)) return nullptr;
  SceneObject& copy = holder->scene().Instantiate(*original_, holder);
  // Switched off while still under the inactive holder; otherwise moving it out below would make
  // it active.
  copy.SetActive(false);
  // A copy goes back to the pool when played out instead of being destroyed.
  ForEachEffect(copy, [](ParticleEffect& effect) { effect.destroyWhenDone = false; });
  copy.transform().SetParent(parent ? &parent->transform() : nullptr, false);
  copies_.emplace_back(&copy);
  return &copy;
}

// A copy that is switched off counts as free whatever its effects say; otherwise one live effect
// keeps it busy.
bool EffectPool::PlayedOut(const SceneObject& copy) {
  if (!copy.activeSelf()) return true;
  bool done = true;
  ForEachEffect(const_cast<SceneObject&>(copy), [&](ParticleEffect& effect) {
    if (effect.IsAlive()) done = false;
  });
  return done;
}

SceneObject* EffectPool::Show() {
  if (underParent_ && !parent_) return nullptr;
  SceneObject* copy = nullptr;
  // Starts where the last search ended: with three copies and `next_` at 2 it tries 2, 0, 1. An
  // empty pool skips the loop and its modulo.
  for (size_t tried = 0; tried < copies_.size() && !copy; ++tried) {
    SceneObject* candidate = copies_[next_].Get();
    if (candidate && PlayedOut(*candidate)) copy = candidate;
    next_ = (next_ + 1) % copies_.size();
  }
  if (!copy) copy = MakeCopy();
  if (!copy) return nullptr;
  copy->SetActive(false);  // a played-out copy starts over
  const Transform& pose = original_->transform();
  copy->transform().SetLocalPosition(pose.localPosition());
  copy->transform().SetLocalRotation(pose.localRotation());
  copy->transform().SetLocalScale(pose.localScale());
  copy->SetActive(true);
  return copy;
}

}  // namespace ml
