#pragma once
// The scene's sun: a directional light shining along its object's forward (+z)
// axis, with the ambient light of the sky and the ground. The renderer uses the
// first active one.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class Light final : public Component {
 public:
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  bool castShadows = true;
  float shadowStrength = 0.6f;  // 0 no shadow, 1 black shadow
  // Ambient light from above and from below, blended by the surface's facing.
  glm::vec3 ambientSky{0.55f, 0.6f, 0.7f};
  glm::vec3 ambientGround{0.35f, 0.32f, 0.3f};

  static void Reflect(TypeBuilder<Light>& t);
  // The direction the light travels in, in world space.
  glm::vec3 direction() const;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace ml
