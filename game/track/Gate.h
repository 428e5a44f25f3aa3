#pragma once
// The older gate type: an authored morph layer and value that it only records in the
// shared state when touched. It changes no layer and takes no part in the set-up; it
// survives for level templates that still carry it. A pair sinks together.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"
#include "game/core/MorphingNames.h"
#include "game/player/IAction.h"

namespace game {

class Gate : public GameClass, public IAction {
 public:
  ml::Ref<ml::SceneObject> alternative;
  MorphingNames morphing = MorphingNames::Neck;
  int value = 0;
  ml::Ref<Gate> otherGate;
  float hideDelay = 0.3f;
  float hideTime = 0.5f;

  void Action(const ml::ControllerHit& hit) override;

  static void Reflect(ml::TypeBuilder<Gate>& t);

 protected:
  void OnFirstFrame() override;

 private:
  void Hide();
};

}  // namespace game
