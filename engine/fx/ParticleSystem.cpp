#include "engine/fx/ParticleSystem.h"

#include <type_traits>
#include <typeinfo>

#include "engine/core/SceneManager.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RenderList.h"

namespace ml {

void ParticleSystem::OnInstalled() {
  effects_ = &SceneManager::Get().GetSystem<RenderList>();
}

void ParticleSystem::OnSceneLoaded() {
  // ParticleEffect is final: its exact type is a cheaper test than a cast (a destroyed
  // component leaves a gap in the list until the scene compacts it).
  static_assert(std::is_final_v<ParticleEffect>);
  for (Component* component : SceneManager::Get().activeScene().components()) {
    if (component && typeid(*component) == typeid(ParticleEffect))
      static_cast<ParticleEffect*>(component)->ReserveParticles();
  }
}

void ParticleSystem::OnAnimation() {
  const float dt = SceneManager::Get().time().deltaTime;
  const auto& effects = effects_->particleEffects();
  for (size_t i = 0; i < effects.size(); ++i) effects[i]->Simulate(dt);
}

}  // namespace ml
