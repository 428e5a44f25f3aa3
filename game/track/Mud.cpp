/*
 * Handles a stretch of mud between its two kinds of trigger. The begin trigger asks the Obstacle
 * on the same object whether the body passes, and the answer picks the speed, the animation, the
 * step effect, its pool and the foot damage together. The end trigger undoes either outcome
 * without asking again, so nothing has to remember which one applied.
 */
#include "game/track/Mud.h"

#include "engine/core/SceneManager.h"
#include "game/player/Feet.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/Obstacle.h"
#include "game/track/ObstacleEvents.h"

namespace game {

namespace {

constexpr float kSlowAnimation = 0.7f;
constexpr float kFeetDamageShare = 7.0f;

// Marks a stretch of mud holds at once, at the most: a step's mark lasts under a second.
constexpr size_t kStepMarks = 8;

void ActivateFeet(Player& runner, bool on, ml::AssetRef<ml::Template> effect, float damage,
                  ml::EffectPool* marks) {
  for (Feet* foot : {runner.leftFeet.Get(), runner.rightFeet.Get()}) {
    if (!foot) continue;
    foot->playerDamage = damage;
    foot->Activate(on, effect, marks);
  }
}

}  // namespace

void Mud::Reflect(ml::TypeBuilder<Mud>& t) {
  t.Base<GameClass>()
      .Field("playerDamage", &Mud::playerDamage)
      .Field("mudSpeed", &Mud::mudSpeed)
      .Field("mudSplatterTemplate", &Mud::mudSplatterTemplate)
      .Field("dirtRipplesTemplate", &Mud::dirtRipplesTemplate)
      .Field("stuckWalkingAnimation", &Mud::stuckWalkingAnimation);
}

void Mud::OnCreate() {
  Obstacle::Register(sceneObject(), kName);
  if (mudSplatterTemplate) splatters_.Fill(mudSplatterTemplate->root(), kStepMarks);
  if (dirtRipplesTemplate) ripples_.Fill(dirtRipplesTemplate->root(), kStepMarks);
}

void Mud::Action(const ml::ControllerHit& hit) {
  // A hit that carries no object counts as an end, since only the exact name starts the stretch.
  if (hit.sceneObject && hit.sceneObject->name() == "TriggerBegin") {
    Begin();
    RaiseObstacleBegin(kName);
  } else {
    End();
    RaiseObstacleEnd(kName);
  }
}

void Mud::Begin() {
  if (TouchInput* touch = touchInput.Get()) touch->IgnoreInput(true);
  Obstacle* rule = sceneObject().GetComponent<Obstacle>();
  // Without an Obstacle beside it the mud counts as failed, so the runner is slowed.
  const bool passed = rule && rule->PassObstacle();
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("mud", {{"on", true}, {"slow", !passed}});
  PlayTrackSound("splash");
  Player* runner = player.Get();
  if (!runner) return;
  ml::AssetRef<ml::Template> effect = mudSplatterTemplate;
  ml::EffectPool* marks = &splatters_;
  float feetDamage = NaN;
  if (!passed) {
    runner->speed = mudSpeed;
    if (ml::Animator* animator = runner->animator.Get()) {
      if (stuckWalkingAnimation) {
        animator->SetBool("Mud", true);
      } else {
        animator->speed = kSlowAnimation;
      }
    }
    effect = dirtRipplesTemplate;
    marks = &ripples_;
    // The default damage of 10 gives each foot about 1.43; a passing runner's feet get the NaN set
    // above.
    feetDamage = static_cast<float>(playerDamage) / kFeetDamageShare;
  }
  ActivateFeet(*runner, true, effect, feetDamage, marks);
}

void Mud::End() {
  if (TouchInput* touch = touchInput.Get()) touch->IgnoreInput(false);
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("mud", {{"on", false}, {"slow", false}});
  Player* runner = player.Get();
  if (!runner) return;
  // Begin saves no earlier speed, so the mud speed is cleared with NaN instead of being restored.
  runner->speed = NaN;
  if (ml::Animator* animator = runner->animator.Get()) {
    // Both animator settings are reset whichever one Begin changed, so switching
    // stuckWalkingAnimation during a stretch leaves nothing behind.
    animator->speed = 1.0f;
    animator->SetBool("Mud", false);
  }
  for (Feet* foot : {runner->leftFeet.Get(), runner->rightFeet.Get()}) {
    if (foot) foot->Activate(false, nullptr, nullptr);
  }
}

}  // namespace game
