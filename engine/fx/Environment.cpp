/*
 * Offers the sky and fog settings to reflection, and enters the component in the render list on
 * activation and takes it out on deactivation.
 */
#include "engine/fx/Environment.h"

#include "engine/core/SceneManager.h"
#include "engine/fx/RenderList.h"

namespace ml {

void Environment::Reflect(TypeBuilder<Environment>& t) {
  t.Field("skyTop", &Environment::skyTop)
      .Field("skyBottom", &Environment::skyBottom)
      .Field("fog", &Environment::fog)
      .Field("fogColor", &Environment::fogColor)
      .Field("fogStart", &Environment::fogStart)
      .Field("fogEnd", &Environment::fogEnd);
}

void Environment::OnActivate() {
  // Join can give null, and the component then stays unlisted.
  if (auto* list = SceneManager::Get().Join<RenderList>(*this)) list->Add(*this);
}

void Environment::OnDeactivate() {
  if (RenderList* list = RenderList::Find()) list->Remove(*this);
}

}  // namespace ml
