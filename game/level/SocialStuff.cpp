#include "game/level/SocialStuff.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"

namespace game {
namespace {

ml::SocialSdk* Sdk() {
  auto* services = ml::SceneManager::Get().FindSystem<ml::Services>();
  return services ? &services->social() : nullptr;
}

}  // namespace

void SocialStuff::OnCreate() {
  ml::SocialSdk* sdk = Sdk();
  if (!sdk) return;
  if (sdk->IsInitialized()) {
    sdk->ActivateApp();
    return;
  }
  // The SDK outlives the scene. Its completion reaches this component only while it
  // lives; the overlay callback touches no component state, so it keeps pausing the
  // game in every later scene too.
  ml::Ref<SocialStuff> self(this);
  sdk->Initialize(
      [self] {
        if (self) self->InitCallback();
      },
      &SocialStuff::PauseForOverlay);
}

void SocialStuff::InitCallback() {
  ml::SocialSdk* sdk = Sdk();
  if (sdk && sdk->IsInitialized()) {
    sdk->ActivateApp();
  } else {
    ml::Log("Failed to initialize the social SDK");
  }
}

void SocialStuff::OnHideGame(bool isGameShown) {
  PauseForOverlay(isGameShown);
}

void SocialStuff::PauseForOverlay(bool isGameShown) {
  ml::SceneManager::Get().time().timeScale = isGameShown ? 1.0f : 0.0f;
}

}  // namespace game
