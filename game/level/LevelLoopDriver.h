#pragma once
// A test aid for scenes without a track: completes the level a few seconds after the
// scene starts and asks for the next level once the victory panel is up, so the level
// loop can be watched end to end in the headless runner.
#include "game/core/GameClass.h"

namespace game {

class LevelLoopDriver : public GameClass {
 public:
  float completeAfter = 3.0f;  // seconds of scene time before LevelCompleted
  ml::Ref<ml::SceneObject> victoryPanel;

  static void Reflect(ml::TypeBuilder<LevelLoopDriver>& t) {
    t.Field("completeAfter", &LevelLoopDriver::completeAfter)
        .Field("victoryPanel", &LevelLoopDriver::victoryPanel);
  }

 protected:
  void OnFrame() override;

 private:
  bool completed_ = false;
  bool advanced_ = false;
};

}  // namespace game
