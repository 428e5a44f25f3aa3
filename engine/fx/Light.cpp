/*
 * Offers the sun's settings to reflection and keeps the light in the render list while it is
 * active. The list holds lights in order of activation, so the earliest one still active is the
 * one light() returns.
 */
#include "engine/fx/Light.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/fx/RenderList.h"

namespace ml {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("castShadows", &Light::castShadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("ambientSky", &Light::ambientSky)
      .Field("ambientGround", &Light::ambientGround);
}

glm::vec3 Light::direction() const {
  return transform().forward();
}

void Light::OnActivate() {
  if (auto* list = SceneManager::Get().Join<RenderList>(*this)) list->Add(*this);
}

void Light::OnDeactivate() {
  if (RenderList* list = RenderList::Find()) list->Remove(*this);
}

}  // namespace ml
