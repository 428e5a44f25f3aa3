#pragma once
// Drives the level loop where a scene has no track to play: it completes the level a
// few seconds after the scene starts or once the runner crosses a line, and, if asked,
// goes on to the next level once the victory panel is up. It lets the level loop be
// played and watched end to end.
#include "game/core/GameClass.h"

namespace game {

class LevelLoopDriver : public GameClass {
 public:
  bool completes = true;       // false: something else (the boss) ends the level
  float completeAfter = 3.0f;  // seconds of scene time before LevelCompleted
  // When set, the level completes once the runner's z passes it instead.
  float completeAtZ = GameClass::NaN;
  bool autoNext = true;  // NextLevel as soon as the victory panel shows
  ml::Ref<ml::SceneObject> victoryPanel;

  static void Reflect(ml::TypeBuilder<LevelLoopDriver>& t) {
    t.Field("completes", &LevelLoopDriver::completes)
        .Field("completeAfter", &LevelLoopDriver::completeAfter)
        .Field("completeAtZ", &LevelLoopDriver::completeAtZ)
        .Field("autoNext", &LevelLoopDriver::autoNext)
        .Field("victoryPanel", &LevelLoopDriver::victoryPanel);
  }

 protected:
  void OnFrame() override;

 private:
  bool Finished() const;
  bool completed_ = false;
  bool advanced_ = false;
};

}  // namespace game
