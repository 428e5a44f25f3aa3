/*
 * Plays out the runner's contact with the wall, from trigger to debris. Action picks one of two
 * courses by the obstacle rule: a passing runner gets the big-hit animation and a whole break, a
 * failing one boxes first through StartBoxing and gets a partial break. Both courses lead to
 * WallBreak and to a second timer that lets the runner move again. WallBreak gathers its finds in
 * found_, a scratch list, and remembers the bricks in blown_, which OnFrame goes through to rest
 * those left behind. OnCreate must have sized both lists before a break.
 */
#include "game/track/BreakWall.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSettings.h"
#include "game/player/LeftBehind.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/Obstacle.h"
#include "game/track/ObstacleEvents.h"

namespace game {

namespace {

// The block of bricks a break takes: 3 high and 1 deep, centred on the runner's lane.
constexpr float kBlockHalfHeight = 1.5f;
constexpr float kBlockHalfDepth = 0.5f;
constexpr float kWholeHalfWidth = 3.0f;
constexpr float kPartialHalfWidth = 1.0f;
// Room in a break's finds beyond the wall's own bricks.
constexpr size_t kOtherColliderRoom = 16;
// Below this boxing time the wall gives way at once and the runner does not wait.
constexpr float kInstantBoxing = 0.01f;
constexpr float kWallLifetime = 4.0f;

void ShowBrickHit(bool shown) {
  Player* runner = GameClass::player.Get();
  if (ml::ParticleEffect* sparks = runner ? runner->brickHit.Get() : nullptr) {
    sparks->sceneObject().SetActive(shown);
  }
}

}  // namespace

void BreakWall::Reflect(ml::TypeBuilder<BreakWall>& t) {
  t.Base<GameClass>()
      .Field("playerDamage", &BreakWall::playerDamage)
      .Field("radius", &BreakWall::radius)
      .Field("power", &BreakWall::power)
      .Field("distance", &BreakWall::distance)
      .Field("radius_", &BreakWall::radius_)
      .Field("power_", &BreakWall::power_)
      .Field("distance_", &BreakWall::distance_)
      .Field("bigHitTime", &BreakWall::bigHitTime)
      .Field("boxingAddTime", &BreakWall::boxingAddTime)
      .Field("hitAddTime", &BreakWall::hitAddTime)
      .Field("brickHitDelay", &BreakWall::brickHitDelay)
      .Method("WallBreak", &BreakWall::WallBreak);
}

void BreakWall::OnCreate() {
  Obstacle::Register(sceneObject(), kName);
  cameraShake = sceneObject().GetComponent<CameraShake>();
  // found_ first serves to count the wall's colliders: with 40 of them blown_ gets room for 40 and
  // found_ for 56. Clearing comes last because the sizes are read from the list, and it keeps the
  // room.
  sceneObject().GetComponentsInChildren(found_, true);
  blown_.reserve(found_.size());
  found_.reserve(found_.size() + kOtherColliderRoom);
  found_.clear();
}

void BreakWall::OnFrame() {
  for (const ml::Ref<ml::Rigidbody>& brick : blown_) {
    if (ml::Rigidbody* body = brick.Get()) RestIfLeftBehind(*body);
  }
}

void BreakWall::Action(const ml::ControllerHit& hit) {
  const bool isHit = hit.sceneObject && hit.sceneObject->name() == "TriggerHit";
  if (isHit) RaiseObstacleBegin(kName);
  bool whole = false;
  // These are the times of a whole break; the failing branch replaces both. By default the wall
  // breaks 0.87 s after the contact and Move(true, false) follows at 1.17 s, both counted from the
  // contact.
  float delay = bigHitTime;
  float extra = hitAddTime;
  Obstacle* rule = sceneObject().GetComponent<Obstacle>();
  Player* runner = player.Get();
  // A wall without an Obstacle takes the failing course.
  if (rule && rule->PassObstacle()) {
    // A passing runner never stops: the wall's own trigger means nothing to it.
    if (!isHit) return;
    if (TouchInput* touch = touchInput.Get()) touch->IgnoreInput(true);
    whole = true;
    if (runner && runner->animator) runner->animator->SetTrigger("BigHit");
  } else {
    // A failing runner only stops at the wall itself.
    if (isHit) return;
    delay = StartBoxing();
    extra = delay > kInstantBoxing ? boxingAddTime : 0.0f;
  }
  ml::Tween::DelayedCall(sceneObject(), delay, [this, whole] {
    WallBreak(whole);
    if (whole) return;
    Player* boxer = player.Get();
    if (boxer && boxer->animator) boxer->animator->SetBool("Boxing", false);
    ShowBrickHit(false);
  });
  ml::Tween::DelayedCall(sceneObject(), delay + extra, [] {
    if (Player* p = player.Get()) p->Move(true, false);
  });
}

float BreakWall::StartBoxing() {
  Player* runner = player.Get();
  if (runner) {
    runner->Move(false, false);
    if (runner->animator) runner->animator->SetBool("Boxing", true);
  }
  ml::Tween::DelayedCall(sceneObject(), brickHitDelay, [] { ShowBrickHit(true); });
  // Stands in when there are no game settings.
  static const GameSettings defaults;
  return (gameSettings ? *gameSettings : defaults).wallBoxingTime;
}

void BreakWall::WallBreak(bool whole) {
  const glm::vec3 wall = transform().position();
  Player* runner = player.Get();
  // The box follows the runner in x but the wall in y and z. A wall at y 0, z 50 and a runner at x
  // 2 give a partial box of x 1 to 3, y 0 to 3 and z 49.5 to 50.5.
  const glm::vec3 lane = runner ? runner->transform().position() : wall;
  const float halfWidth = whole ? kWholeHalfWidth : kPartialHalfWidth;
  found_.clear();
  if (ml::PhysicsWorld* world = ml::FindPhysicsWorld()) {
    world->OverlapBox({lane.x, wall.y + kBlockHalfHeight, wall.z},
                      {halfWidth, kBlockHalfHeight, kBlockHalfDepth},
                      glm::quat(1.0f, 0.0f, 0.0f, 0.0f), found_, {});
  }
  if (whole) {
    if (CameraShake* shake = cameraShake.Get()) shake->DoCameraShake();
    Haptic(HapticType::Strong);
  }
  const glm::vec3 center{lane.x, lane.y + 1.0f, wall.z - (whole ? distance_ : distance)};
  const float force = (whole ? power_ : power) * 100.0f;
  const float reach = whole ? radius_ : radius;
  int blown = 0;
  for (ml::Collider* collider : found_) {
    ml::Rigidbody* brick = collider->sceneObject().GetComponent<ml::Rigidbody>();
    if (!brick) continue;
    // A kinematic body does not answer to forces, so the brick is released before the blast.
    brick->isKinematic = false;
    brick->AddExplosionForce(force, center, reach, 0.0f);
    // The capacity check keeps the list from allocating during a break; a brick past the room is
    // still blown, but OnFrame does not follow it.
    if (blown_.size() < blown_.capacity()) blown_.emplace_back(brick);
    ++blown;
  }
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("wall", {{"whole", whole}, {"bricks", blown}});
  PlayTrackSound("wallBreak");
  RaiseObstacleEnd(kName);
  sceneObject().scene().Destroy(sceneObject(), kWallLifetime);
}

}  // namespace game
