#pragma once
// The HUD's bar of the way to the finish: it fills as the runner covers the track from
// where it stood at the start to the finish line, and goes once the runner is there.
// It shows only while the run is on (not in the lobby).
#include "engine/ui/UiImage.h"
#include "game/core/GameClass.h"

namespace game {

class ProgressBar : public GameClass {
 public:
  ml::Ref<ml::UiImage> fill;  // a horizontal fill, empty at the start line

  // The share of the way from `startZ` to `endZ` that `z` has covered, in [0, 1]; 0 for a
  // track with no length.
  static float Progress(float startZ, float endZ, float z);

  static void Reflect(ml::TypeBuilder<ProgressBar>& t) {
    t.Base<GameClass>().Field("fill", &ProgressBar::fill);
  }

 protected:
  void OnFrame() override;

 private:
  float startZ_ = 0.0f;
  bool started_ = false;
};

}  // namespace game
