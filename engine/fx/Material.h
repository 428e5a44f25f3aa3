#pragma once
// A surface look: loaded from a JSON asset ({"type": "Material", "color": [1, 0, 0, 1]})
// or made at run time as a copy of another. Renderers share asset materials; a
// renderer that is flashed or tinted gets its own copy (MeshRenderer::material()).
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace ml {

class Material final : public Asset {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // base colour, rgba in 0..1
  glm::vec3 emissionColor{0.0f, 0.0f, 0.0f};
  float emission = 0.0f;  // strength the emission colour is multiplied by
  float metallic = 0.0f;
  float smoothness = 0.5f;   // 0 rough, 1 mirror-like
  bool unlit = false;        // colour as is, no lighting or shadows
  bool transparent = false;  // blended with color.a, drawn after opaque surfaces
  // Transparent surfaces only: also hides what is drawn after it behind it (world-space
  // captions), like a sign that is tinted glass to the eye but a wall to the text.
  bool writesDepth = false;

  static void Reflect(TypeBuilder<Material>& t);
  void OnLoaded() override;

  // Takes every look value of `other`; name and path stay.
  void CopyFrom(const Material& other);
  // A new run-time material with the same look (named after the original).
  std::unique_ptr<Material> Clone() const;

  // Writes into `out` the look between `a` (t = 0) and `b` (t = 1): colours and
  // numbers linearly, t clamped to [0, 1]. The flags of `out` are left as they
  // are, so a flashed copy keeps its own drawing mode. `out` may be `a` or `b`.
  static void Lerp(const Material& a, const Material& b, float t, Material& out);
};

}  // namespace ml
