#pragma once
// A stretch of water across the track. A runner whose body fails the rule at the
// "TriggerBegin" swims to the "TriggerEnd": the swim animation, the swim speed, no
// gravity, and its mesh shifted to swimming height. A passing runner runs through.
// The water is left by whoever went in, whatever the body has become by the end: a
// runner that grew enough on the way still climbs out, and one that only fails at
// the end is not put into the water there.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"
#include "game/player/IAction.h"

namespace game {

class Moat : public GameClass, public IAction {
 public:
  static constexpr const char* kName = "MOAT";

  int playerDamage = 10;  // nothing reads it
  float swimSpeed = 3.0f;
  float normRigY = 0.9f;  // the rig height the swimming mesh aims at
  float posY = 0.0f;      // the mesh's local height before the swim, put back after it

  void Action(const ml::ControllerHit& hit) override;
  bool swimming() const { return swimming_; }

  static void Reflect(ml::TypeBuilder<Moat>& t);

 protected:
  void OnCreate() override;

 private:
  void Swim(bool on);

  bool swimming_ = false;
};

}  // namespace game
