#pragma once
// Hides a trigger volume in play: its box is drawn while authoring only.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class PlayerTrigger : public GameClass {
 public:
  static void Reflect(ml::TypeBuilder<PlayerTrigger>& t) { t.Base<GameClass>(); }

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
