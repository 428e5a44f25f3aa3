/*
 * Ties each camera component type to the name it is registered under; a new type needs its line
 * here.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Reflection.h"

namespace ml {

void RegisterCameraTypes() {
  Register<Camera>("Camera");
  Register<CameraNoise>("CameraNoise");
  Register<VirtualCamera>("VirtualCamera");
}

}  // namespace ml
