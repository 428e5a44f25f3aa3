/*
 * Chooses the material a mesh is drawn with, and lists the renderer while it is active. Calling
 * material() makes a private copy that drawnMaterial() then prefers, so later changes to the
 * shared asset do not show here until SetSharedMaterial drops the copy.
 */
#include "engine/fx/MeshRenderer.h"

#include "engine/core/SceneManager.h"
#include "engine/fx/RenderList.h"

namespace ml {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("primitive", &MeshRenderer::primitive)
      .Field("size", &MeshRenderer::size)
      .Field("offset", &MeshRenderer::offset)
      .Field("roundness", &MeshRenderer::roundness)
      .Field("segments", &MeshRenderer::segments)
      .Field("material", &MeshRenderer::sharedMaterial)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

Material& MeshRenderer::material() {
  if (!own_) {
    own_ = sharedMaterial ? sharedMaterial->Clone() : DefaultMaterial().Clone();
  }
  return *own_;
}

void MeshRenderer::SetSharedMaterial(AssetRef<Material> shared) {
  sharedMaterial = shared;
  // This destroys the copy, so a reference taken earlier from material() must not be used
  // afterwards.
  own_.reset();
}

const Material& MeshRenderer::drawnMaterial() const {
  if (own_) return *own_;
  if (sharedMaterial) return *sharedMaterial;
  return DefaultMaterial();
}

const Material& MeshRenderer::DefaultMaterial() {
  // Built once, on the first call, and shared by the renderers without a material; material()
  // clones it before anything is changed.
  static const Material* look = [] {
    auto* m = new Material();  // lives for the process, like asset materials
    m->SetName("Default");
    m->color = {0.8f, 0.8f, 0.8f, 1.0f};
    return m;
  }();
  return *look;
}

void MeshRenderer::OnActivate() {
  if (auto* list = SceneManager::Get().Join<RenderList>(*this)) list->Add(*this);
}

void MeshRenderer::OnDeactivate() {
  if (RenderList* list = RenderList::Find()) list->Remove(*this);
}

}  // namespace ml
