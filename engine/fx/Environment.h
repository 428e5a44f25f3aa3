#pragma once
// Sky and fog of the scene. The renderer uses the first active one; with none it
// clears to the default sky and draws no fog.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class Environment final : public Component {
 public:
  glm::vec3 skyTop{0.36f, 0.62f, 0.95f};
  glm::vec3 skyBottom{0.8f, 0.9f, 1.0f};
  bool fog = true;
  glm::vec3 fogColor{0.8f, 0.9f, 1.0f};
  float fogStart = 40.0f;  // distance from the camera where fog begins
  float fogEnd = 120.0f;   // distance where it covers everything

  static void Reflect(TypeBuilder<Environment>& t);

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace ml
