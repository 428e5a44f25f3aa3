/*
 * Fetches the CameraShake on the same object at the first frame and triggers it on the key;
 * without one nothing happens.
 */
#include "game/player/ShakeTest.h"

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"

namespace game {

void ShakeTest::OnFirstFrame() {
  cameraShake = sceneObject().GetComponent<CameraShake>();
}

void ShakeTest::OnFrame() {
  if (!ml::SceneManager::Get().GetSystem<ml::TouchService>().WentDown(ml::Key::LeftControl)) return;
  if (CameraShake* shake = cameraShake.Get()) shake->DoCameraShake();
}

}  // namespace game
