#pragma once
// A booster that level templates may still carry. It hides itself at its first frame
// and nothing shows it again, so it never acts.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class Booster : public GameClass {
 public:
  static void Reflect(ml::TypeBuilder<Booster>& t) { t.Base<GameClass>(); }

 protected:
  void OnFirstFrame() override { sceneObject().SetActive(false); }
};

}  // namespace game
