#pragma once
// Registration of the camera layer's content types: Camera, CameraNoise, VirtualCamera.

namespace ml {

void RegisterCameraTypes();

}  // namespace ml
