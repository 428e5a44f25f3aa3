/*
 * Turns the two water triggers into a start and an end of swimming. Action raises the obstacle
 * events whether or not the runner passes, and swimming_ carries the choice made at the first
 * trigger to the second, where the rule is not asked again.
 */
#include "game/track/Moat.h"

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/player/Player.h"
#include "game/track/Obstacle.h"
#include "game/track/ObstacleEvents.h"

namespace game {

namespace {
constexpr float kMeshShiftTime = 0.1f;
}  // namespace

void Moat::Reflect(ml::TypeBuilder<Moat>& t) {
  t.Base<GameClass>()
      .Field("playerDamage", &Moat::playerDamage)
      .Field("swimSpeed", &Moat::swimSpeed)
      .Field("normRigY", &Moat::normRigY)
      .Field("posY", &Moat::posY);
}

void Moat::OnCreate() {
  Obstacle::Register(sceneObject(), kName);
}

void Moat::Action(const ml::ControllerHit& hit) {
  const std::string& trigger = hit.sceneObject ? hit.sceneObject->name() : std::string();
  if (trigger == "TriggerBegin") {
    RaiseObstacleBegin(kName);
    Obstacle* rule = sceneObject().GetComponent<Obstacle>();
    if (rule && rule->PassObstacle()) return;
    Swim(true);
  } else if (trigger == "TriggerEnd") {
    RaiseObstacleEnd(kName);
    if (swimming_) Swim(false);
  }
}

void Moat::Swim(bool on) {
  swimming_ = on;
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("swim", {{"on", on}});
  if (on) PlayTrackSound("splash");
  Player* runner = player.Get();
  if (!runner) return;
  if (runner->animator) runner->animator->SetBool("Swim", on);
  // Speed and gravity are set together on entry and both handed back on exit.
  runner->speed = on ? swimSpeed : NaN;
  runner->gravityEnabled = !on;
  ml::Transform* mesh = runner->charMesh.Get();
  if (!mesh) return;
  float to = posY;
  if (on) {
    // The height is saved on entry for the way out. With the mesh at 0.2, the rig at 0.5 and
    // normRigY at 0.9, the target is 0.9 + (0.2 - 0.5) = 0.6, a rise of 0.4, just what the rig
    // lacks.
    posY = mesh->localPosition().y;
    const float rigY = runner->rig ? runner->rig->localPosition().y : 0.0f;
    to = normRigY + (posY - rigY);
  }
  ml::Tween::MoveLocalY(mesh->sceneObject(), to, kMeshShiftTime);
}

}  // namespace game
