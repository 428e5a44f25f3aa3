/*
 * Checks, copies and blends surface looks. OnLoaded stops a bad number in an asset by throwing a
 * ContentError that names the file and the field. Clone builds on CopyFrom, while Lerp writes the
 * colours and numbers and leaves the flags alone.
 */
#include "engine/fx/Material.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentError.h"

namespace ml {

void Material::Reflect(TypeBuilder<Material>& t) {
  t.Field("color", &Material::color)
      .Field("emissionColor", &Material::emissionColor)
      .Field("emission", &Material::emission)
      .Field("metallic", &Material::metallic)
      .Field("smoothness", &Material::smoothness)
      .Field("unlit", &Material::unlit)
      .Field("transparent", &Material::transparent)
      .Field("writesDepth", &Material::writesDepth);
}

namespace {
void ExpectUnit(const std::string& file, const char* field, float value) {
  // The range test is negated so that NaN, which fails both comparisons, is rejected too.
  if (!(value >= 0.0f && value <= 1.0f)) {
    throw ContentError(file, std::string("/") + field, "expected a number from 0 to 1");
  }
}
}  // namespace

void Material::OnLoaded() {
  for (int i = 0; i < 4; ++i) {
    // Alpha is checked like the other channels; values above 1 pass.
    if (!(color[i] >= 0.0f) || !std::isfinite(color[i])) {
      throw ContentError(path(), "/color/" + std::to_string(i), "expected a number of 0 or more");
    }
  }
  if (!(emission >= 0.0f) || !std::isfinite(emission)) {
    throw ContentError(path(), "/emission", "expected a number of 0 or more");
  }
  ExpectUnit(path(), "metallic", metallic);
  ExpectUnit(path(), "smoothness", smoothness);
}

void Material::CopyFrom(const Material& other) {
  // A new look field must be added here as well, or Clone and MeshRenderer::SetMaterial will leave
  // it out.
  color = other.color;
  emissionColor = other.emissionColor;
  emission = other.emission;
  metallic = other.metallic;
  smoothness = other.smoothness;
  unlit = other.unlit;
  transparent = other.transparent;
  writesDepth = other.writesDepth;
}

std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>();
  copy->CopyFrom(*this);
  copy->SetName(name());
  return copy;
}

void Material::Lerp(const Material& a, const Material& b, float t, Material& out) {
  // With emission 0 in `a` and 2 in `b`, t = 0.25 gives 0.5; t = 1.5 counts as 1 and gives 2.
  t = std::clamp(t, 0.0f, 1.0f);
  // Read both ends before writing: `out` may be one of them.
  const glm::vec4 c = glm::mix(a.color, b.color, t);
  const glm::vec3 e = glm::mix(a.emissionColor, b.emissionColor, t);
  const float em = std::lerp(a.emission, b.emission, t);
  const float me = std::lerp(a.metallic, b.metallic, t);
  const float sm = std::lerp(a.smoothness, b.smoothness, t);
  out.color = c;
  out.emissionColor = e;
  out.emission = em;
  out.metallic = me;
  out.smoothness = sm;
}

}  // namespace ml
