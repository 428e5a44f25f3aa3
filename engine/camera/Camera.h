#pragma once
// The real camera the renderer draws with. The camera brain moves it to the live
// virtual camera's pose each frame (and sets its field of view); with no virtual camera
// it stays where its transform puts it. The main camera is the first active one tagged
// "MainCamera", else the first active one.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class Camera final : public Component {
 public:
  glm::vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 500.0f;
  // Seconds of the ease-in-out blend when the live virtual camera changes (0: cut).
  float blendTime = 0.5f;

  static void Reflect(TypeBuilder<Camera>& t);

 protected:
  // Joins the camera brain (which drops the cameras that are no longer active).
  void OnActivate() override;
};

}  // namespace ml
