#pragma once
// A stretch of mud across the track. Nobody steers in it, and every step leaves a mark:
// a runner whose body passes the rule keeps its speed and leaves splatters; one that
// fails wades at the mud speed, stuck-walking (or running slowed down), and leaves
// ripples. "TriggerBegin" starts the stretch, any other trigger of it ends it.
#include "engine/assets/Template.h"
#include "engine/core/Reflection.h"
#include "engine/fx/EffectPool.h"
#include "game/core/GameClass.h"
#include "game/player/IAction.h"

namespace game {

class Mud : public GameClass, public IAction {
 public:
  static constexpr const char* kName = "DIRT";

  int playerDamage = 10;  // a seventh of it goes to the feet of a failing runner
  float mudSpeed = 2.0f;
  ml::AssetRef<ml::Template> mudSplatterTemplate;  // steps of a passing runner
  ml::AssetRef<ml::Template> dirtRipplesTemplate;  // steps of a failing runner
  // False: a failing runner keeps the run animation, played at 0.7 speed.
  bool stuckWalkingAnimation = true;

  void Action(const ml::ControllerHit& hit) override;

  static void Reflect(ml::TypeBuilder<Mud>& t);

 protected:
  void OnCreate() override;

 private:
  void Begin();
  void End();

  // The step marks, made while the level loads: a stretch of mud leaves dozens.
  ml::EffectPool splatters_;
  ml::EffectPool ripples_;
};

}  // namespace game
