#pragma once
// What the character controller reports for each collider it touches in a move, and
// the interface through which components on the controller's object receive it.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace ml {

struct ControllerHit {
  Ref<Collider> collider;
  Ref<SceneObject> sceneObject;        // the collider's object
  glm::vec3 point{0.0f};               // on the collider's surface
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // out of the collider, toward the character

  static void Reflect(TypeBuilder<ControllerHit>& t);
};

// Implemented by a component on the same object as the character controller.
class ControllerContactListener {
 public:
  virtual ~ControllerContactListener() = default;
  // Called once per collider touched during a Move, after the character has moved.
  virtual void OnControllerContact(const ControllerHit& hit) = 0;
};

}  // namespace ml
