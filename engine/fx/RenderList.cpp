/*
 * Keeps pointers, without owning them, to the active components the renderer needs, in order of
 * activation. A component must leave before it is destroyed, through Remove or the clearing at
 * scene unload.
 */
#include "engine/fx/RenderList.h"

#include <algorithm>

#include "engine/core/SceneManager.h"

namespace ml {

namespace {
template <class T>
void EraseFrom(std::vector<T*>& list, T* item) {
  // Order is kept: the first light or environment must stay the first.
  auto it = std::find(list.begin(), list.end(), item);
  // An unlisted item is ignored, so a Remove that comes after OnSceneUnloading does nothing.
  if (it != list.end()) list.erase(it);
}
}  // namespace

RenderList::RenderList() : System(kPlace, {}) {
  renderers_.reserve(1024);
  effects_.reserve(64);
  lights_.reserve(4);
  environments_.reserve(4);
}

void RenderList::Remove(MeshRenderer& r) {
  EraseFrom(renderers_, &r);
}
void RenderList::Remove(Light& l) {
  EraseFrom(lights_, &l);
}
void RenderList::Remove(Environment& e) {
  EraseFrom(environments_, &e);
}
void RenderList::Remove(ParticleEffect& e) {
  EraseFrom(effects_, &e);
}

void RenderList::OnSceneUnloading() {
  renderers_.clear();
  lights_.clear();
  environments_.clear();
  effects_.clear();
}

RenderList* RenderList::Find() {
  return SceneManager::Get().FindSystem<RenderList>();
}

}  // namespace ml
