/*
 * Eases a virtual camera toward its targets and gives the brain the pose to show. UpdatePose
 * writes to the transform, while pose() adds the shake to a copy, so the noise does not feed back
 * into the next frame's easing. Position is settled before rotation, since the aim depends on
 * where the camera stands.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraBrain.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace ml {
namespace {

// The share of a gap closed in `deltaTime`; negative time snaps.
float Catch(float deltaTime, float damping) {
  if (deltaTime < 0.0f || damping <= 0.0f) return 1.0f;
  // After `damping` seconds exp(-4), about 2%, of the gap is left. Toward a still target, two half
  // steps close as much as one whole step, so the frame rate does not matter.
  return 1.0f - std::exp(-4.0f * deltaTime / damping);
}

}  // namespace

void VirtualCamera::UpdatePose(float deltaTime) {
  Transform& t = transform();
  if (const Transform* target = follow.Get()) {
    const glm::vec3 offset =
        followSpace == FollowSpace::World ? followOffset : target->rotation() * followOffset;
    const glm::vec3 desired = target->position() + offset;
    glm::vec3 position = t.position();
    for (int axis = 0; axis < 3; ++axis) {
      position[axis] += (desired[axis] - position[axis]) * Catch(deltaTime, damping[axis]);
    }
    t.SetPosition(position);
  }
  if (const Transform* target = lookAt.Get()) {
    const glm::vec3 aim = target->position() + lookAtOffset;
    // At the aim point itself there is no direction to look in, so the rotation stays.
    if (glm::length(aim - t.position()) > 1e-5f) {
      // LookAt turns the transform at once, so the old rotation is saved first to ease from.
      const glm::quat current = t.rotation();
      t.LookAt(aim);
      t.SetRotation(glm::slerp(current, t.rotation(), Catch(deltaTime, rotationDamping)));
    }
  }
}

CameraPose VirtualCamera::pose() const {
  const Transform& t = transform();
  CameraPose out{t.position(), t.rotation(), fieldOfView};
  const CameraNoise* shake = noise();
  if (shake && shake->IsActiveAndEnabled()) {
    // The offset is in the camera's unshaken axes, so it is applied before the rotation changes.
    out.position += out.rotation * shake->PositionOffset();
    out.rotation = glm::normalize(out.rotation * shake->RotationOffset());
  }
  return out;
}

void VirtualCamera::OnActivate() {
  if (auto* brain = SceneManager::Get().Join<CameraBrain>(*this)) brain->Add(*this);
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("followSpace", &VirtualCamera::followSpace)
      .Field("damping", &VirtualCamera::damping)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .Field("rotationDamping", &VirtualCamera::rotationDamping)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Method("SetPriority", &VirtualCamera::SetPriority);
}

}  // namespace ml
