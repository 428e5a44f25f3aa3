/*
 * Flies the runner over a trampoline as a chain of tweens, each vertical leg started by the end of
 * the one before: up, down into the spring, up again, down and land. The legs share the body, the
 * half time and the two reference heights through fields, and the second jump replaces the half
 * time with its own. The passing rule is asked at the bottom of the dip, not at the touch, and
 * chooses between the long jump and the fall. The spring animation and the speed lines run on
 * delays beside the chain.
 */
#include "game/track/Trampoline.h"

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/core/Follower.h"
#include "game/player/Player.h"
#include "game/track/Obstacle.h"
#include "game/track/ObstacleEvents.h"

namespace game {

namespace {
// How far below the jump point the hop dips into the spring.
constexpr float kSpringDip = 0.8f;
}  // namespace

void Trampoline::Reflect(ml::TypeBuilder<Trampoline>& t) {
  t.Base<GameClass>()
      .Field("playerDamage", &Trampoline::playerDamage)
      .Field("jumpHigh", &Trampoline::jumpHigh)
      .Field("jumpTime", &Trampoline::jumpTime)
      .Field("jumpTime2", &Trampoline::jumpTime2)
      .Field("jumpHigh2", &Trampoline::jumpHigh2)
      .Field("jumpDistance", &Trampoline::jumpDistance)
      .Field("fallDistance", &Trampoline::fallDistance)
      .Field("fallHigh", &Trampoline::fallHigh)
      .Field("fallTime", &Trampoline::fallTime)
      .Field("trampolineEffectDuration", &Trampoline::trampolineEffectDuration)
      .Field("animator", &Trampoline::animator)
      .Field("jumpPoint", &Trampoline::jumpPoint)
      .Field("initY", &Trampoline::initY)
      .Field("trampolineDelay", &Trampoline::trampolineDelay)
      .Field("trampolineSpeedDelay", &Trampoline::trampolineSpeedDelay);
}

void Trampoline::OnCreate() {
  Obstacle::Register(sceneObject(), kName);
}

void Trampoline::Action(const ml::ControllerHit&) {
  RaiseObstacleBegin(kName);
  Player* runner = player.Get();
  if (!runner) return;
  runner->Move(false, true);
  if (runner->animator) runner->animator->SetBool("Fly", true);
  ml::SceneObject& body = runner->sceneObject();
  // Must be read before a tween moves the body: Jump measures its height from here and Descend
  // returns to it.
  initY = runner->transform().position().y;
  const glm::vec3 spot = jumpPoint ? jumpPoint->position() : transform().position();
  // The sideways and forward moves last the full jumpTime while the rise and the dip take half
  // each, so the body reaches the jump point as the dip ends.
  ml::Tween::MoveX(body, spot.x, jumpTime);
  ml::Tween::MoveZ(body, spot.z, jumpTime);
  flyer_ = &body;
  spotY_ = spot.y;
  half_ = jumpTime * 0.5f;
  ml::Tween::MoveY(body, spot.y + jumpHigh, half_).SetEase(ml::Ease::OutSine).SetOnComplete([this] {
    Dip();
  });
  ml::Tween::DelayedCall(sceneObject(), trampolineDelay, [this] {
    if (animator) animator->SetTrigger("Work");
    PlayTrackSound("boing");
  });
}

void Trampoline::Dip() {
  ml::SceneObject* body = flyer_.Get();
  // If the body is gone the chain stops here, and neither Jump nor Land follows.
  if (!body) return;
  ml::Tween::MoveY(*body, spotY_ - kSpringDip, half_)
      .SetEase(ml::Ease::InSine)
      .SetOnComplete([this] { Jump(); });
}

void Trampoline::Jump() {
  float height = jumpHigh2;
  float length = jumpDistance;
  float duration = jumpTime2;
  Obstacle* rule = sceneObject().GetComponent<Obstacle>();
  // Without an Obstacle beside it the trampoline counts as failed and gives the fall.
  const bool passed = rule && rule->PassObstacle();
  if (!passed) {
    length = fallDistance;
    height = fallHigh;
    duration = fallTime;
    if (Follower* rig = follower.Get()) rig->FollowY(false);
  }
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("jump", {{"long", passed}});
  PlayTrackSound("jump");
  Player* runner = player.Get();
  if (!runner) return;
  ml::SceneObject& body = runner->sceneObject();
  flyer_ = &body;
  // Descend reads this too, so a duration of 2 seconds gives 1 second up and 1 down.
  half_ = duration * 0.5f;
  ml::Tween::MoveZ(body, runner->transform().position().z + length, duration);
  ml::Tween::MoveY(body, initY + height, half_).SetEase(ml::Ease::OutSine).SetOnComplete([this] {
    Descend();
  });
  ml::Tween::DelayedCall(sceneObject(), trampolineSpeedDelay, [this] { SpeedEffect(); });
}

void Trampoline::Descend() {
  ml::SceneObject* body = flyer_.Get();
  if (!body) return;
  ml::Tween::MoveY(*body, initY, half_).SetEase(ml::Ease::InSine).SetOnComplete([this] { Land(); });
}

void Trampoline::Land() {
  Player* runner = player.Get();
  if (!runner) return;
  if (runner->animator) runner->animator->SetBool("Fly", false);
  runner->Move(true, true);
}

void Trampoline::SpeedEffect() {
  Player* runner = player.Get();
  ml::ParticleEffect* lines = runner ? runner->trampolineSpeed.Get() : nullptr;
  if (lines) {
    lines->sceneObject().SetActive(true);
    lines->Play();
  }
  PlayTrackSound("whoosh");
  // The end event hangs on this delay and not on the landing, and it is raised even when there is
  // no effect to hide. The lambda keeps a Ref and tests it again, because the effect may be gone
  // by then.
  ml::Tween::DelayedCall(sceneObject(), trampolineEffectDuration,
                         [effect = ml::Ref<ml::ParticleEffect>(lines)] {
                           if (effect) effect->sceneObject().SetActive(false);
                           RaiseObstacleEnd(kName);
                         });
}

}  // namespace game
