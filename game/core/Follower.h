#pragma once
// Keeps the camera rig on its target, with or without the target's height.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class Follower : public GameClass {
 public:
  void FollowY(bool status) { followY = status; }

  static void Reflect(ml::TypeBuilder<Follower>& t) {
    t.Base<GameClass>()
        .Field("target", &Follower::target)
        .Field("followY", &Follower::followY)
        .Method("FollowY", &Follower::FollowY);
  }

 protected:
  void OnCreate() override;
  // After physics, so the rig sees where the runner ended this frame.
  void OnLateFrame() override;

 private:
  ml::Ref<ml::Transform> target;
  bool followY = true;
};

}  // namespace game
