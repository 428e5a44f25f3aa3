#include "engine/fx/ParticleSystem.h"

#include "engine/core/SceneManager.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RenderList.h"

namespace ml {

void ParticleSystem::OnInstalled() {
  effects_ = &SceneManager::Get().GetSystem<RenderList>();
}

void ParticleSystem::OnSceneLoaded() {
  for (Component* component : SceneManager::Get().activeScene().components()) {
    if (auto* effect = dynamic_cast<ParticleEffect*>(component)) effect->ReserveParticles();
  }
}

void ParticleSystem::OnAnimation() {
  const float dt = SceneManager::Get().time().deltaTime;
  const auto& effects = effects_->particleEffects();
  for (size_t i = 0; i < effects.size(); ++i) effects[i]->Simulate(dt);
}

}  // namespace ml
