/*
 * Toggles the social overlay when the touch service reports that O went down, and does nothing
 * while that service or the services are absent.
 */
#include "app/DeveloperKeys.h"

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/services/Services.h"

namespace app {

void DeveloperKeys::OnInput() {
  ml::SceneManager& manager = ml::SceneManager::Get();
  auto* touch = manager.FindSystem<ml::TouchService>();
  auto* services = manager.FindSystem<ml::Services>();
  if (touch && services && touch->WentDown(ml::Key::O)) services->social().ToggleOverlay();
}

}  // namespace app
