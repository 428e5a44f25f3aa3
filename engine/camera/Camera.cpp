/*
 * Hands the camera to the brain at each activation, if Join gives one, and lists the fields that
 * reflection can reach by name.
 */
#include "engine/camera/Camera.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/SceneManager.h"

namespace ml {

void Camera::OnActivate() {
  if (auto* brain = SceneManager::Get().Join<CameraBrain>(*this)) brain->Add(*this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("clearColor", &Camera::clearColor)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("blendTime", &Camera::blendTime);
}

}  // namespace ml
