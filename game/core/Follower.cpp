/*
 * Snaps to the target at creation, height included, then copies its position every late frame.
 */
#include "game/core/Follower.h"

namespace game {

void Follower::OnCreate() {
  follower = this;
  if (target) transform().SetPosition(target->position());
}

void Follower::OnLateFrame() {
  if (!target) return;
  const glm::vec3 to = target->position();
  // With followY off the rig keeps its own height: target (1, 5, 9) and rig height 2 give (1, 2,
  // 9).
  transform().SetPosition(followY ? to : glm::vec3(to.x, transform().position().y, to.z));
}

}  // namespace game
