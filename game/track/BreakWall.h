#pragma once
// The brick wall across the track, built of loose bricks held still until it breaks.
// A runner whose body passes the rule charges through it: one big hit blows out a
// 6-unit block around its lane, with a camera shake and a strong haptic. A runner that
// fails is stopped at the wall, boxes at it for the game settings' boxing time, and
// then only a 2-unit hole opens and the run goes on. The wall has two triggers: one
// named "TriggerHit" in front, touched first, and one on the wall itself.
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameClass.h"
#include "game/player/CameraShake.h"
#include "game/player/IAction.h"

namespace game {

class BreakWall : public GameClass, public IAction {
 public:
  static constexpr const char* kName = "BRICK WALL";

  int playerDamage = 10;  // nothing reads it
  // The partial break (failed rule): explosion radius, strength (× 100 when applied)
  // and how far in front of the wall it is centred.
  float radius = 0.0f;
  float power = 0.0f;
  float distance = 0.0f;
  // The same for the whole break (passed rule).
  float radius_ = 0.0f;
  float power_ = 0.0f;
  float distance_ = 0.0f;
  float bigHitTime = 0.87f;    // from the big-hit trigger to the break
  float boxingAddTime = 0.2f;  // the failing runner stands this long after the break
  float hitAddTime = 0.3f;     // steering returns this long after a whole break
  float brickHitDelay = 0.2f;  // from the start of the boxing to the brick-hit sparks
  ml::Ref<CameraShake> cameraShake;

  void Action(const ml::ControllerHit& hit) override;
  // Blows out the bricks in a block around the runner's lane: 6 units wide when whole,
  // 2 units otherwise. Bricks outside the block stay where they are.
  void WallBreak(bool whole);

  static void Reflect(ml::TypeBuilder<BreakWall>& t);

 protected:
  void OnCreate() override;
  // Blown bricks the runner has left well behind rest where they lie.
  void OnFrame() override;

 private:
  // The failing runner stops and boxes; returns the seconds until the break.
  float StartBoxing();

  // The colliders a break meets; sized at creation for every brick of the wall and a
  // few others (the runner, the floor), so that a break allocates nothing.
  std::vector<ml::Collider*> found_;
  std::vector<ml::Ref<ml::Rigidbody>> blown_;  // room for every brick, made at creation
};

}  // namespace game
