#pragma once
// The transform of the camera the scene is seen through, for labels that face it.
#include "engine/core/Transform.h"

namespace game {

// Null while the scene has no active camera.
ml::Transform* MainCameraTransform();

}  // namespace game
