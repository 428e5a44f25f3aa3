#pragma once
// Reads what the engine layers publish for drawing (the fx render list, the camera
// brain's pose, the UI draw list) into a RenderFrame. Missing layers leave defaults: no
// light gives the default sun, no camera the default view, no environment no fog.
#include <vector>

#include <glm/glm.hpp>

#include "render/FontAtlas.h"
#include "render/RenderFrame.h"

namespace ml {

class MeshRenderer;
class ParticleEffect;
struct UiDrawList;
struct UiDrawItem;

// The mesh and the local placement (offset and shape scale) a renderer's shape needs.
// `detail` scales its segment count (more near the camera, fewer far away).
struct ShapePlacement {
  MeshKey key;
  glm::mat4 local{1.0f};
};
ShapePlacement PlaceShape(const MeshRenderer& renderer, float detail = 1.0f);
// The radius of a sphere around a placed mesh, centred on the model's origin.
float BoundingRadius(const MeshKey& key, const glm::mat4& model);
// The lowest world height of a placed mesh (of the box around it).
float LowestPoint(const MeshKey& key, const glm::mat4& model);

class SceneCollector {
 public:
  void Collect(RenderFrame& frame);

  // Parts, callable alone (tests). Meshes that neither the camera nor the sun's shadow
  // area can see are left out, and so are casters out of view whose shadow cannot reach
  // anything in view.
  void CollectMeshes(RenderFrame& frame) const;
  void CollectParticles(RenderFrame& frame) const;
  void CollectUi(const UiDrawList& list, const glm::mat4& viewProjection, RenderFrame& frame) const;

 private:
  void CollectCamera(RenderFrame& frame) const;
  void CollectLighting(RenderFrame& frame) const;
  void AddUiItem(const UiDrawItem& item, RenderFrame& frame) const;
};

// The font glyphs a named sprite icon draws with ("play", "settings", "star", ...); empty
// for a name we do not know.
std::string_view IconGlyph(std::string_view name);

}  // namespace ml
