/*
 * Asks the scene's CameraBrain for its main camera and returns that camera's transform, or null
 * when either is absent.
 */
#include "game/core/MainCamera.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/SceneManager.h"

namespace game {

ml::Transform* MainCameraTransform() {
  auto* brain = ml::SceneManager::Get().FindSystem<ml::CameraBrain>();
  ml::Camera* camera = brain ? brain->mainCamera() : nullptr;
  return camera ? &camera->transform() : nullptr;
}

}  // namespace game
